#pragma once
// The world-map camera rig: the controller's own node is the rig (position P, rotation R), the
// main camera a child at local (0, 0, ViewDistance) with identity local rotation. The focus
// point lies cameraofffset units ahead of the rig. One-finger drags pan the rig over the ground,
// two-finger pinches change the view distance; the view stays inside the world and map bounds
// and the detail row of the distance sets shadows, far clip and tilt. Touches only: the rig
// reads no mouse wheel or keys. Its frame step runs in LateUpdate, after the tweens.
// It flies to points and named poses (remembering the pose left so that it can return), hides
// long jumps behind a cloud transition, takes the pose of a 3D UI scene and back, and reports
// the view to the server ("see").
//
// Prefab type "CameraController": "m_kMainCamera", "m_kPlayerCamera", "m_UICamera" (cameras by
// path), "m_kMainCameraData" (the CameraData by path), "m_kPlayerCameraPipelineData" (the player
// camera's AdditionalCameraData by path). Main thread only.
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/StepLess.h"
#include "foundation/subscenes/Base3DUIScene.h"
#include "foundation/utility/SingletonComponent.h"
#include "worldmap/camera/AnimateData.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {
class AdditionalCameraData;
class Camera;
class Canvas;
class Node;
class Transform;
class Volume;
}  // namespace pf

namespace hm {

class CameraData;
class Timer;

class CameraController : public SingletonComponent<CameraController> {
 public:
  // Layers: canvas UI, HUD.
  static constexpr int kUILayer = 5;
  static constexpr int kHudLayer = 18;
  static constexpr float kNearFarClip = 1200.0f;
  static constexpr float kFarFarClip = 10000.0f;
  // World limits of the ground under the screen corners.
  static constexpr float kWorldMinX = -3064.0f;
  static constexpr float kWorldMaxX = 9060.0f;
  static constexpr float kWorldMinZ = -480.0f;
  static constexpr float kWorldMaxZ = 5420.0f;
  // Share of the remaining way a followed node is closed per frame.
  static constexpr float kFollowShare = 0.1f;
  // A finger that moved this many pixels or less does not drag.
  static constexpr float kDragSlop = 2.0f;
  static constexpr float kReanchorTime = 0.2f;
  static constexpr const char* kGlobalVolumeNode = "Global Volume";
  // Real seconds between two checks of the view report.
  static constexpr float kRayInterval = 0.15f;
  // The own-city look: layers hidden, the effect and its parameters changed, their values.
  static constexpr int kCastleHiddenLayers[2] = {9, 10};
  static constexpr int kCastleEffect = 4;
  static constexpr int kCastleParameters[2] = {2, 3};
  static constexpr float kCastleValues[2] = {0.253f, 0.346f};
  static constexpr float kMapValues[2] = {0.168f, 0.28f};
  static constexpr const char* kCloudPose = "cloud";

  using Callback = std::function<void()>;

  CameraController() = default;

  // The prefab types CameraData, CameraController and CameraMoveController, and the Lua export.
  static void RegisterType();

  // Screen corners, set by Init from the screen size.
  static inline pf::Vec3 ScreenBLeft;
  static inline pf::Vec3 ScreenULeft;
  static inline pf::Vec3 ScreenURight;
  static inline pf::Vec3 ScreenBRight;

  pf::Ref<pf::Camera> m_kMainCamera;
  pf::Ref<pf::Camera> m_kPlayerCamera;
  pf::Ref<pf::Camera> m_UICamera;
  pf::Ref<CameraData> m_kMainCameraData;
  // Only its volume layer mask is changed.
  pf::Ref<pf::AdditionalCameraData> m_kPlayerCameraPipelineData;
  // The followed node; a destroyed one ends the follow.
  pf::Ref<pf::Node> m_movetarget;
  // Detail rows by exact view distance (copies of the table's rows).
  std::map<float, StepLess> steplessdic;

  // --- set-up and state -------------------------------------------------------------------
  // Sets the rig's yaw (pitch and roll kept) and keeps that rotation as the default; far clip
  // 1200, the main camera's culling mask saved, the camera at identity local rotation, unit
  // scale and local z defaultView (ViewDistance unchanged); the screen corners.
  void Init(int eulery);
  void UnInit();
  // Completes the rig's running tweens (end values and callbacks apply) and ends the follow.
  void ClearTarget();
  void SetCameraLock(bool lockmove, bool lockscroll);
  void SetCanvasRenderCamera(pf::Canvas* canvas);
  // Layer 18 in or out of the UI camera's culling mask.
  void ControlHud(bool isActive);
  // A negative mask restores the one saved by Init. Only when initialised with a main camera.
  void SetMainCameraCullingMask(int mask);
  // The view report: no report before the first ResetRayTime; ResetLastPos makes the next
  // check report.
  void ResetRayTime();
  void ResetLastPos();
  // The own-city look: parameters 2 and 3 of effect 4 of the global volume's profile, layers 9
  // and 10 out of (back into) the main and player cameras' culling masks, MBIsInCastle. A
  // profile without that effect or those parameters logs and stays as it is.
  void EnterCastleVolume();
  void LeaveCastleVolume();

  // --- moves --------------------------------------------------------------------------------
  // aim(p): the rig position that puts p at the focus; bounded(q): cameraPosSafeCheck(q). Every
  // move checks for a cloud transition first, which takes over the move when it starts.
  // The rig itself to bounded(position) (no aim offset), OutCubic.
  void MoveTo(pf::Vec3 position, float duration, Callback onComplete);
  // To bounded(aim(position)), OutCubic; a duration of 0 or less puts the rig there at once and
  // does not call back. flag -1 keeps the tile and monster panels open.
  void MoveToTarget(pf::Vec3 position, float duration, int flag, Callback callback, bool fire);
  // Follows the node until ClearTarget, a touch start or its destruction.
  void MoveToTarget(pf::Node* node);
  void MoveToDefault(pf::Vec3 position, float duration, Callback callback);
  void MoveToDefaultView(float fDuration);
  void MoveToCastle(pf::Vec3 position, float duration);
  void LeaveToCastle();
  void ResetDefaultPos(pf::Vec3 tilePosition);
  // --- named poses --------------------------------------------------------------------------
  // Plays the last cameraAnimate entry of the name (OutSine); remember keeps the pose left
  // under the name. An unknown name does nothing.
  void MoveTo(pf::Vec3 position, const std::string& animname, bool remember, bool fire);
  // Returns from a pose: to the remembered one over its backtime (then forgotten), else to the
  // default rotation and defaultView over duration.
  void BackCameraAnim(pf::Vec3 position, const std::string& animname, bool bUseCameraData, float duration,
                      Callback call, bool needevent);
  bool ContainsCameraData(const std::string& name) const { return _oldCameradata.count(name) != 0; }
  // Hides a long move (100 units, or a view change of 80) behind the cloud: true when it
  // started, and the caller then makes no move of its own.
  bool checkCloud(pf::Vec3 target, float cameraView, Callback callback);
  bool ShowCloud() const { return showcloud; }

  // --- 3D UI scenes -------------------------------------------------------------------------
  // The rig takes the pose node's world position and rotation (stays where it is, with a
  // warning, when the node is gone); ViewDistance 0; In3DScene.
  void Enter3DSceneUI(const Base3DUIScene::CameraData& kCameraData, bool bRecordZ);
  void Leave3DSceneUI(const Base3DUIScene::Locate& kOriginalCameraData, bool bKeepIn3DScene);
  // Tweens the rig onto the pose node (OutCubic); the lens at once.
  void MoveCamera(const Base3DUIScene::CameraData& kCameraData, float fDuration, Callback onComplete);

  // --- properties -------------------------------------------------------------------------
  pf::Vec3 DefaultPos() const { return defaultPos; }
  bool In3DScene() const { return m_In3DScene; }
  bool MBIsInCastle() const { return m_bIsInCastle; }
  pf::Camera* MainCamera() const;
  pf::Camera* PlayerCamera() const;
  // m_UICamera, or the camera on the rig's own node.
  pf::Camera* UICamera() const;
  pf::Vec3 MovePos() const { return movepos; }
  float MouseCenter() const { return mouseCenter; }
  pf::Vec3 Position() const;
  void SetPosition(pf::Vec3 position);
  pf::Quat Rotation() const;
  void SetRotation(pf::Quat rotation);
  // The focus point; also stored as the last one.
  pf::Vec3 Camera2GroundPos();
  float ViewDistance() const { return m_fViewDistance; }
  void SetViewDistance(float value) { m_fViewDistance = value; }
  // ViewDistance >= minView + 1: close poses, input paused.
  bool IsNearView() const;
  // The volume on the scene node "Global Volume", looked up until found.
  pf::Volume* GlobalVolume();
  float optTimeStamp() const { return m_optTimeStamp; }

  // --- queries ----------------------------------------------------------------------------
  // position - forward(rotation) * distance.
  static pf::Vec3 GetPosition(pf::Quat rotation, pf::Vec3 position, float distance);
  // The ground point (y 0) on the line from camerapos through the screen point; the camera's
  // own (x, 0, z), with a debug line, when that line meets no ground in front of it.
  pf::Vec3 ScreenToMapPoint(pf::Vec3 screenpos) const;
  pf::Vec3 ScreenToMapPoint(pf::Vec3 screenpos, pf::Vec3 camerapos) const;
  // The cell column and row of the focus point, in a reused array.
  const std::array<int, 2>& Camera2GroundTile();
  pf::Vec3 CameraPosition() const;
  // maxView; 0 without camera data.
  float CameraMaxView() const;
  int GetDefaultView() const;
  // The first detail row with camera[1] < cameradis <= camera[0]; null for none (and for NaN).
  // Found rows are cached under the exact distance.
  const StepLess* GetStepLess(float cameradis);

  // Touch 0's position (z 0); zero without touches.
  static pf::Vec3 GetTouchPos();
  // The midpoint of touches 0 and 1, else the mouse position.
  static pf::Vec3 GetScrollPos();
  bool IsTouching() const;
  bool IsTouchBegan() const;
  // No touch, or touch 0 ended or was cancelled; clears isDrag then.
  bool IsTouchEnd();
  bool IsDrag() const { return isDrag; }
  // The rig, the main camera and the player camera all tweening during a cloud transition.
  bool CameraMoving() const;
  // A canvas UI hit on layer 5 at touch 0 (else the mouse position) / at the position.
  static bool IsPointerOverUIObject();
  static bool IsPointerOverUIObject(pf::Vec3 screenPosition);

  // --- view distance ----------------------------------------------------------------------
  // Clamped to [maxView, minView]; applied now or after a tween of the camera's local z.
  void SetCameraLocalPositionZ(float view, float fDuration);
  void SetCameraLocalPositionZ(float view, bool needpos, bool isFire, float fDuration);
  // Applies the camera's local z at every step of its tween.
  void LerpCameraLocalPositionZ(float view, bool needpos, bool isFire, float fDuration);
  // (maxView - basevalue) * dis + basevalue, applied now.
  void MoveToDistance(float dis, float basevalue);

  // The rig position moved so that the ground under the screen stays inside the world limits,
  // then into the map rectangle of GameScene.ground; y unchanged.
  pf::Vec3 cameraPosSafeCheck(pf::Vec3 target) const;

  void LateUpdate() override;

 private:
  // Frame step 2, the view report.
  void CameraTiled();
  void SetLens(float fov, float nearClip, float farClip);
  void SetCastleLook(bool inCastle);
  // aim(p) with the rig's rotation.
  pf::Vec3 Aim(pf::Vec3 p) const;
  float Offset() const;
  pf::Transform* Rig() const;
  pf::Transform* MainCameraTransform() const;
  // The depth of the point a screen point is taken at: cameraofffset - ViewDistance.
  float ProjectionDepth() const;
  // The pinch value of this frame.
  float GetScrollValue();
  // Applies a view distance (camera local z, shadows, far clip, tilt, pinch anchor).
  void _setCameraLocalPositionZ(float view, bool needpos, bool isFire);
  // The apply step at once (firing as fireNow) or, with a duration, after the main camera's
  // move to `view` (firing as fireAfter).
  void ApplyViewAfter(float fDuration, float view, bool needpos, bool fireNow, bool fireAfter);
  void Reanchor(pf::Quat rotation);
  void PinchStep();
  void DragStep();
  // Real time since start-up of the current world.
  static double Now();

  int m_iMainCameraCullingMask = -1;
  pf::Ref<pf::Volume> m_kGlobalVolume;
  bool m_In3DScene = false;
  bool m_bIsInCastle = false;
  bool _lockScreenMove = false;
  bool _lockScreenScroll = false;
  pf::Quat _defaultqua;
  bool _activeInput = false;
  bool isDrag = false;
  pf::Vec3 _mousePos;
  pf::Vec3 defaultPos;
  pf::Vec3 _cameramove;
  float mouseCenter = 0;
  pf::Vec3 movepos;
  pf::Vec3 m_kScreenCenter;
  bool m_bIsInit = false;
  float m_optTimeStamp = 0;
  float m_fViewDistance = 0;
  pf::Vec3 _lastpos;
  std::array<int, 2> cur_centerpos{};
  pf::Vec2 oldfingerpos1;
  pf::Vec2 oldfingerpos2;
  bool showcloud = false;
  bool isSetDefault = false;
  // The view report's state.
  float _lastraytime = std::numeric_limits<float>::max();
  float _lastview = 0;
  int _lastlevel = 0;
  // The view distance kept on entering a 3D UI scene.
  float cameraView = 0;
  std::map<std::string, AnimateData, std::less<>> _oldCameradata;
  std::shared_ptr<Timer> cloudtimer;
};

}  // namespace hm
