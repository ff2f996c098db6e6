/*
 * Steers the world-map camera: a rig node stands off the ground focus along its view direction,
 * and the main camera under it slides on local z, the view distance, where lower values lie
 * farther back. Init stores the default rotation and culling mask; LateUpdate then follows a
 * target, reports the visible cell and turns touches into zoom or drag. Scripted moves, named
 * poses and 3D scenes drive the same rig by tweens. View changes mostly pass through
 * _setCameraLocalPositionZ and map positions through cameraPosSafeCheck, while checkCloud takes
 * over long jumps.
 */
#include "worldmap/camera/CameraController.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/EffectLogicHooks.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/time/Timer.h"
#include "foundation/time/TimerComponent.h"
#include "link/network/NetworkSendEventArgs.h"
#include "platform/assets/ComponentFields.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/AdditionalCameraData.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderPipeline.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Volume.h"
#include "platform/engine/VolumeProfile.h"
#include "platform/framework/EventComponent.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "worldmap/camera/CameraData.h"
#include "worldmap/camera/CameraLuaExport.h"
#include "worldmap/camera/CameraMoveController.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {

namespace {

bool Ended(const pf::Touch& t) { return t.phase == pf::TouchPhase::Ended || t.phase == pf::TouchPhase::Canceled; }

bool Finite(pf::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Euler x angle in degrees, in [0, 360).
float Pitch(pf::Quat q) {
  float p = q.eulerAngles().x;
  // Brings a negative angle into range, so -10 becomes 350 and pitches can be compared directly.
  return p < 0 ? p + 360.0f : p;
}

// Takes over the pooled arguments: they go to the event component, or back to the pool when there
// is none. Callers create them in the call itself and keep no pointer.
void Fire(pf::BaseEventArgs* e, bool now) {
  pf::EventComponent* events = GameEntry::Event();
  if (!events) {
    pf::ReferencePool::Release(e);
    return;
  }
  if (now) {
    events->FireNow(nullptr, e);
  } else {
    events->Fire(nullptr, e);
  }
}

// The shadow distance of the active quality level's pipeline settings, when they have one.
void SetShadowDistance(float distance) {
  // The cast gives null both for a missing pipeline and for one of another type, so either case
  // changes nothing.
  if (auto* settings = dynamic_cast<pf::ForwardPipelineAsset*>(pf::QualitySettings::renderPipeline()))
    settings->shadowDistance = distance;
}

// A tween of the rig's position with an ease and a completion callback.
void TweenRig(pf::Transform* rig, pf::Vec3 goal, float duration, pf::Ease ease, std::function<void()> onComplete) {
  pf::Tween* t = pf::Tweens::Move(rig, goal, duration)->SetEase(ease);
  // An empty function means no callback. It is left off the tween because calling an empty
  // std::function throws.
  if (onComplete) t->OnComplete(std::move(onComplete));
}

// The cell coordinate ceil(coordinate / size) when it is finite and fits in 32 bits.
bool CellCoordinate(float coordinate, float size, int& out) {
  // Rounds up, so 7.5 over 3 gives 3 and -7.5 over 3 gives -2. The limits are compared in double
  // because a float cannot hold the largest int exactly, and the test must come before the cast,
  // since converting an out-of-range value is undefined. A zero size yields infinity or NaN and is
  // refused too.
  const double cell = std::ceil(static_cast<double>(coordinate / size));
  if (!std::isfinite(cell) || cell < static_cast<double>(std::numeric_limits<int>::min()) ||
      cell > static_cast<double>(std::numeric_limits<int>::max()))
    return false;
  out = static_cast<int>(cell);
  return true;
}

// The pointer event and the result list of the UI test, reused.
pf::PointerEventData& UIPointer() {
  // One object serves all calls, which saves an allocation per test but means a nested call would
  // overwrite the position of the outer one.
  static pf::PointerEventData data;
  return data;
}
std::vector<pf::RaycastResult>& UIHits() {
  static std::vector<pf::RaycastResult> hits;
  return hits;
}

}  // namespace

void CameraController::RegisterType() {
  // Registers the data and move controller types as well, so this one call covers the camera
  // components and their Lua export.
  CameraData::RegisterType();
  CameraMoveController::RegisterType();
  pf::ComponentFields::Register<CameraController>("CameraController")
      .Field("m_kMainCamera", &CameraController::m_kMainCamera)
      .Field("m_kPlayerCamera", &CameraController::m_kPlayerCamera)
      .Field("m_UICamera", &CameraController::m_UICamera)
      .Field("m_kMainCameraData", &CameraController::m_kMainCameraData)
      .Field("m_kPlayerCameraPipelineData", &CameraController::m_kPlayerCameraPipelineData);
  CameraLuaExport::Install();
}

// --- set-up and state ------------------------------------------------------------------------

void CameraController::Init(int eulery) {
  _lastpos = pf::Vec3::zero();
  if (pf::Transform* rig = Rig()) {
    const pf::Vec3 e = rig->eulerAngles();
    // Replaces the yaw alone and keeps the authored pitch and roll. The result becomes
    // _defaultqua, the rotation that zoom bands and the return moves go back to.
    rig->SetRotation(pf::Quat::Euler(e.x, static_cast<float>(eulery), e.z));
    _defaultqua = rig->rotation();
  }
  if (pf::Camera* cam = MainCamera()) {
    cam->farClipPlane = kNearFarClip;
    // The mask at this moment is what SetMainCameraCullingMask restores for a negative argument,
    // so Init should run before anything hides layers.
    m_iMainCameraCullingMask = cam->cullingMask;
    pf::Transform* t = cam->transform();
    // With no rotation or scale of its own the camera looks along the rig's forward axis, and
    // local z alone sets how far it stands behind the rig.
    t->SetLocalRotation(pf::Quat::identity());
    t->SetLocalScale(pf::Vec3::one());
    pf::Vec3 p = t->localPosition();
    p.z = static_cast<float>(GetDefaultView());
    t->SetLocalPosition(p);
  } else {
    pf::Log::Warning("[CameraController.Init] No main camera");
  }
  m_bIsInit = true;
  // The hook can outlive this component, so it holds a checked reference instead of a bare pointer
  // and answers with no value once the controller or its UI camera is gone.
  EffectLogicHooks::Set({.UICameraCullingMask = [self = pf::Ref<CameraController>(this)]() -> std::optional<int> {
    const CameraController* rig = self.Get();
    const pf::Camera* ui = rig != nullptr ? rig->m_UICamera.Get() : nullptr;
    return ui != nullptr ? std::optional<int>(ui->cullingMask) : std::nullopt;
  }});
  const float w = static_cast<float>(pf::Screen::width());
  const float h = static_cast<float>(pf::Screen::height());
  // Corner pixels of the screen as it is now; cameraPosSafeCheck projects the bottom-left and
  // top-right ones on to the ground to learn how much of the map is in view.
  ScreenBLeft = pf::Vec3(0, 0, 0);
  ScreenULeft = pf::Vec3(0, h, 0);
  ScreenURight = pf::Vec3(w, h, 0);
  ScreenBRight = pf::Vec3(w, 0, 0);
}

void CameraController::UnInit() {
  // Stops LateUpdate and SetMainCameraCullingMask, which both test this flag.
  m_bIsInit = false;
  ClearTarget();
}

void CameraController::ClearTarget() {
  // Finishes the rig tween at its goal instead of leaving the rig halfway. The followed node has
  // to be dropped too, or the next LateUpdate would pull the rig back towards it.
  if (pf::Transform* rig = Rig()) pf::Tweens::Complete(rig);
  m_movetarget.Reset();
}

void CameraController::SetCameraLock(bool lockmove, bool lockscroll) {
  // The flags gate the drag and pinch steps of LateUpdate; moves requested by code still run.
  _lockScreenMove = lockmove;
  _lockScreenScroll = lockscroll;
}

void CameraController::SetCanvasRenderCamera(pf::Canvas* canvas) {
  if (canvas) canvas->worldCamera = pf::Ref<pf::Camera>(UICamera());
}

void CameraController::ControlHud(bool isActive) {
  pf::Camera* ui = UICamera();
  if (!ui) return;
  if (isActive) {
    ui->cullingMask |= pf::Layers::MaskOf(kHudLayer);
  } else {
    ui->cullingMask &= ~pf::Layers::MaskOf(kHudLayer);
  }
}

void CameraController::SetMainCameraCullingMask(int mask) {
  pf::Camera* cam = MainCamera();
  // Before Init there is no saved mask to go back to, so the call is ignored.
  if (!m_bIsInit || !cam) return;
  if (mask < 0) {
    cam->cullingMask = m_iMainCameraCullingMask;
  } else if (cam->cullingMask != mask) {
    cam->cullingMask = mask;
  }
}

// --- properties ------------------------------------------------------------------------------

pf::Camera* CameraController::MainCamera() const { return m_kMainCamera.Get(); }
pf::Camera* CameraController::PlayerCamera() const { return m_kPlayerCamera.Get(); }

pf::Camera* CameraController::UICamera() const {
  // The assigned camera wins; otherwise a camera on the controller's own node serves.
  if (pf::Camera* ui = m_UICamera.Get()) return ui;
  return node() ? node()->GetComponent<pf::Camera>() : nullptr;
}

pf::Transform* CameraController::Rig() const { return transform(); }

pf::Transform* CameraController::MainCameraTransform() const {
  pf::Camera* cam = MainCamera();
  return cam ? cam->transform() : nullptr;
}

pf::Vec3 CameraController::Position() const { return Rig() ? Rig()->position() : pf::Vec3::zero(); }

void CameraController::SetPosition(pf::Vec3 position) {
  if (pf::Transform* rig = Rig()) rig->SetPosition(position);
}

pf::Quat CameraController::Rotation() const { return Rig() ? Rig()->rotation() : pf::Quat::identity(); }

void CameraController::SetRotation(pf::Quat rotation) {
  if (pf::Transform* rig = Rig()) rig->SetRotation(rotation);
}

pf::Vec3 CameraController::Camera2GroundPos() {
  const CameraData* data = m_kMainCameraData.Get();
  const float offset = data ? static_cast<float>(data->cameraofffset) : 0.0f;
  // The negative distance makes GetPosition step forward along the view, which undoes Aim: a rig
  // placed 50 behind a point gets that point back. The rig's present rotation decides the result,
  // so read it before turning the rig.
  m_kScreenCenter = GetPosition(Rotation(), Position(), -offset);
  return m_kScreenCenter;
}

bool CameraController::IsNearView() const {
  const CameraData* data = m_kMainCameraData.Get();
  const float minView = data ? static_cast<float>(data->minView) : 0.0f;
  // Distances grow towards the ground, so near means at or above the closest map view plus 1. With
  // minView -20, a view of -19 is near and -19.5 is not.
  return m_fViewDistance >= minView + 1.0f;
}

pf::Volume* CameraController::GlobalVolume() {
  // A found volume is kept by reference. If it was missing or has been destroyed, the next call
  // searches the world by node name again.
  if (pf::Volume* v = m_kGlobalVolume.Get()) return v;
  pf::World* world = pf::World::Current();
  pf::Node* holder = world ? world->FindNode(kGlobalVolumeNode) : nullptr;
  m_kGlobalVolume = pf::Ref<pf::Volume>(holder ? holder->GetComponent<pf::Volume>() : nullptr);
  return m_kGlobalVolume.Get();
}

// --- queries ---------------------------------------------------------------------------------

pf::Vec3 CameraController::GetPosition(pf::Quat rotation, pf::Vec3 position, float distance) {
  // Steps back from the point against the view direction. Looking straight down, forward is (0,
  // -1, 0), so (5, 0, 5) with distance 50 gives (5, 50, 5).
  return position - (rotation * pf::Vec3::forward()) * distance;
}

float CameraController::ProjectionDepth() const {
  // Any positive depth gives the same line; one near the ground keeps the point precise.
  const CameraData* data = m_kMainCameraData.Get();
  // The camera stands minus the view behind the rig and the focus lies the offset ahead of it, so
  // offset 60 and view -30 give a depth of 90.
  const float depth = (data ? static_cast<float>(data->cameraofffset) : 0.0f) - m_fViewDistance;
  return std::isfinite(depth) && depth >= 1.0f ? depth : 1.0f;
}

pf::Vec3 CameraController::ScreenToMapPoint(pf::Vec3 screenpos) const {
  return ScreenToMapPoint(screenpos, CameraPosition());
}

// Extends the line from the camera through the unprojected point until it meets height 0. The
// camera's real pose does the unprojecting, so camerapos has to be its present position or the
// line would be slanted.
pf::Vec3 CameraController::ScreenToMapPoint(pf::Vec3 screenpos, pf::Vec3 camerapos) const {
  const pf::Vec3 below(camerapos.x, 0, camerapos.z);
  pf::Camera* cam = MainCamera();
  if (!cam) return below;
  const pf::Vec3 w = cam->ScreenToWorldPoint({screenpos.x, screenpos.y, ProjectionDepth()});
  const double cy = camerapos.y;
  const double span = cy - static_cast<double>(w.y);
  // With the camera at height 50 and the point at 10, the span is 40 and t is 1.25, so the ground
  // lies a quarter farther along than the point.
  const double t = cy / span;
  // A level line has no span, and a negative t puts the ground behind the camera. Both fall back
  // to the spot straight below the camera, so callers still get a point at height 0.
  if (std::fabs(span) <= 1e-6 || !std::isfinite(t) || t < 0) {
    pf::Log::Debug(pf::Cat("[CameraController.ScreenToMapPoint] No ground in front of the camera at ", screenpos));
    return below;
  }
  const double x = camerapos.x + (static_cast<double>(w.x) - camerapos.x) * t;
  const double z = camerapos.z + (static_cast<double>(w.z) - camerapos.z) * t;
  return pf::Vec3(static_cast<float>(x), 0, static_cast<float>(z));
}

const std::array<int, 2>& CameraController::Camera2GroundTile() {
  // The result lives in a member that the next call overwrites, so copy it if it has to last.
  const pf::Vec3 f = Camera2GroundPos();
  cur_centerpos[0] = Ground::CeilCell(f.x, Ground::CeilSize[0]);
  cur_centerpos[1] = Ground::CeilCell(f.z, Ground::CeilSize[1]);
  return cur_centerpos;
}

pf::Vec3 CameraController::CameraPosition() const {
  pf::Transform* t = MainCameraTransform();
  return t ? t->position() : pf::Vec3::zero();
}

float CameraController::CameraMaxView() const {
  const CameraData* data = m_kMainCameraData.Get();
  return data ? static_cast<float>(data->maxView) : 0.0f;
}

int CameraController::GetDefaultView() const {
  const CameraData* data = m_kMainCameraData.Get();
  return data ? data->defaultView : 0;
}

const StepLess* CameraController::GetStepLess(float cameradis) {
  // NaN is no key of an ordered map (it compares equal to every key) and lies in no row.
  if (std::isnan(cameradis)) return nullptr;
  // Looked up by the exact distance. The cached copies sit in an ordered map, whose nodes do not
  // move when others are added, so a returned row stays valid while its entry exists.
  if (auto it = steplessdic.find(cameradis); it != steplessdic.end()) return &it->second;
  const GameConfigComponent* tables = GameEntry::GameCfg();
  if (!tables) return nullptr;
  for (const auto& [key, row] : tables->GetAllStep()) {
    // A row covers its lower bound exclusively and its upper one inclusively: with camera -40 and
    // -60, the view -40 belongs to it and -60 does not. Adjoining rows thus never both match.
    if (static_cast<float>(row.camera[1]) < cameradis && cameradis <= static_cast<float>(row.camera[0]))
      return &steplessdic.emplace(cameradis, row).first->second;
  }
  return nullptr;
}

pf::Vec3 CameraController::GetTouchPos() {
  // Zero stands for no touch, so callers that need a real position check the touch count first.
  if (pf::Input::touchCount() <= 0) return pf::Vec3::zero();
  return pf::Vec3(pf::Input::GetTouch(0).position);
}

pf::Vec3 CameraController::GetScrollPos() {
  // Two fingers give their midpoint, the point that a pinch keeps fixed; otherwise the mouse
  // position is used.
  if (pf::Input::touchCount() >= 2) {
    const pf::Vec2 a = pf::Input::GetTouch(0).position;
    const pf::Vec2 b = pf::Input::GetTouch(1).position;
    return pf::Vec3((a + b) * 0.5f);
  }
  return pf::Input::mousePosition();
}

bool CameraController::IsTouching() const { return _activeInput && pf::Input::touchCount() == 1; }

bool CameraController::IsTouchBegan() const {
  return !m_In3DScene && pf::Input::touchCount() == 1 && pf::Input::GetTouch(0).phase == pf::TouchPhase::Began;
}

// More than a query: it clears isDrag, and it also answers true on frames without a touch, so idle
// frames keep the drag state reset.
bool CameraController::IsTouchEnd() {
  if (pf::Input::touchCount() == 0 || Ended(pf::Input::GetTouch(0))) {
    isDrag = false;
    return true;
  }
  return false;
}

// True during a cloud jump while the rig, the main camera and the player camera are all tweening;
// a plain move of the rig does not count. CameraTiled holds its report back meanwhile.
bool CameraController::CameraMoving() const {
  pf::Transform* main = MainCameraTransform();
  pf::Camera* player = PlayerCamera();
  return Rig() && main && player && pf::Tweens::IsTweening(Rig()) && pf::Tweens::IsTweening(main) &&
         pf::Tweens::IsTweening(player->transform()) && showcloud;
}

bool CameraController::IsPointerOverUIObject() {
  return IsPointerOverUIObject(pf::Input::touchCount() > 0 ? GetTouchPos() : pf::Input::mousePosition());
}

bool CameraController::IsPointerOverUIObject(pf::Vec3 screenPosition) {
  pf::EventSystem* events = pf::EventSystem::current();
  if (!events) return false;
  pf::PointerEventData& data = UIPointer();
  data.position = pf::Vec2(screenPosition);
  std::vector<pf::RaycastResult>& hits = UIHits();
  hits.clear();
  events->RaycastAll(data, hits);
  // Looks through all hits, since something on another layer may lie in front of the UI.
  for (const pf::RaycastResult& hit : hits) {
    pf::Node* n = hit.node.Get();
    if (n && n->layer() == kUILayer) {
      pf::Log::Info(pf::Cat("[CameraController.IsPointerOverUIObject] ", n->name()));
      hits.clear();
      return true;
    }
  }
  // The list is reused, so it is emptied on both ways out and keeps no references to nodes between
  // calls.
  hits.clear();
  return false;
}

// --- view distance ---------------------------------------------------------------------------

void CameraController::SetCameraLocalPositionZ(float view, float fDuration) {
  // maxView is the lower bound here because distances are negative: with maxView -100 and minView
  // -20, a request for -130 becomes -100.
  if (const CameraData* data = m_kMainCameraData.Get())
    view = pf::Mathf::Clamp(view, static_cast<float>(data->maxView), static_cast<float>(data->minView));
  ApplyViewAfter(fDuration, view, false, true, true);
}

void CameraController::SetCameraLocalPositionZ(float view, bool needpos, bool isFire, float fDuration) {
  // Stored before the event goes out, so that listeners read the new distance although the camera
  // may still be tweening. As the event has then been sent, ApplyViewAfter is told not to repeat
  // it at the end of the tween.
  m_fViewDistance = view;
  if (isFire) Fire(CameraDistanceArgs::Create(), true);
  ApplyViewAfter(fDuration, view, needpos, isFire, false);
}

// fireNow applies when the view is set at once and fireAfter when a tween finishes. During the
// tween nothing but the camera moves; shadows, far clip and, with needpos, pitch change when it
// ends.
void CameraController::ApplyViewAfter(float fDuration, float view, bool needpos, bool fireNow, bool fireAfter) {
  pf::Transform* cam = MainCameraTransform();
  if (fDuration <= 0 || !cam) {
    _setCameraLocalPositionZ(view, needpos, fireNow);
    return;
  }
  // The tween can outlive the controller, so the callback checks a reference instead of using
  // this.
  pf::Ref<CameraController> self(this);
  pf::Tweens::LocalMove(cam, {cam->localPosition().x, cam->localPosition().y, view}, fDuration)
      ->OnComplete([self, view, needpos, fireAfter] {
        if (CameraController* c = self.Get()) c->_setCameraLocalPositionZ(view, needpos, fireAfter);
      });
}

void CameraController::LerpCameraLocalPositionZ(float view, bool needpos, bool isFire, float fDuration) {
  pf::Transform* cam = MainCameraTransform();
  if (fDuration <= 0 || !cam) {
    _setCameraLocalPositionZ(view, needpos, isFire);
    return;
  }
  // Holds the goal until the first tween update, which then replaces it with the distance actually
  // reached.
  m_fViewDistance = view;
  if (isFire) Fire(CameraDistanceArgs::Create(), false);
  pf::Ref<CameraController> self(this);
  pf::Ref<pf::Transform> camRef(cam);
  pf::Tweens::LocalMove(cam, {cam->localPosition().x, cam->localPosition().y, view}, fDuration)
      ->OnUpdate([self, camRef, needpos, isFire] {
        // Applies the full view change on each update, so shadows and far clip, and the pitch with
        // needpos, follow the zoom instead of switching at its end. Both objects may have gone by
        // then.
        CameraController* c = self.Get();
        pf::Transform* t = camRef.Get();
        if (c && t) c->_setCameraLocalPositionZ(t->localPosition().z, needpos, isFire);
      });
}

void CameraController::MoveToDistance(float dis, float basevalue) {
  // Blends from basevalue at 0 to the farthest view at 1: with maxView -100, base -20 and dis 0.5
  // the view is -60.
  _setCameraLocalPositionZ((CameraMaxView() - basevalue) * dis + basevalue, true, true);
}

// Puts a view distance into effect: camera z, the event, shadow distance and far clip come first.
// With needpos it also sets the pitch for the zoom band and keeps the rig within the map; without
// it the rig is left to the caller.
void CameraController::_setCameraLocalPositionZ(float view, bool needpos, bool isFire) {
  // The ground under the pinch midpoint before the change.
  const bool pinch = needpos && mouseCenter != 0;
  // The same screen point is projected again after the zoom, so it is read once and kept.
  const pf::Vec3 scrollPos = GetScrollPos();
  const pf::Vec3 anchor = pinch ? ScreenToMapPoint(scrollPos) : pf::Vec3::zero();
  if (pf::Transform* cam = MainCameraTransform()) {
    pf::Vec3 p = cam->localPosition();
    p.z = view;
    cam->SetLocalPosition(p);
  }
  m_fViewDistance = view;
  if (isFire) Fire(CameraDistanceArgs::Create(), false);

  const StepLess* row = GetStepLess(view);
  const int ground = row ? row->Level("mapground") : 0;
  // Shadows exist in ground level 0 alone and reach farther with height: a view of -40 gives 40 *
  // 1.5 + 65 = 125. Without a row the level reads 0 as well, hence the separate test for the row.
  SetShadowDistance(row && ground == 0 ? std::fabs(view) * 1.5f + 65.0f : 0.0f);
  if (pf::Camera* cam = MainCamera()) cam->farClipPlane = row && ground < 2 ? kNearFarClip : kFarFarClip;

  if (!needpos) return;
  pf::Transform* rig = Rig();
  if (!rig) return;
  // A running rig tween would overwrite the pitch correction and position set below.
  pf::Tweens::Kill(rig);

  if (row && row->stepless.find("camerarotate") != row->stepless.end()) {
    // Value 1 tilts gradually across the band, 2 holds the default pitch, and other values look
    // straight down.
    const int e = row->Level("camerarotate");
    const pf::Vec3 def = _defaultqua.eulerAngles();
    const float p0 = Pitch(_defaultqua);
    const float current = Pitch(rig->rotation());
    bool reanchored = false;
    if (e == 1) {
      const float top = static_cast<float>(row->camera[0]);
      const float span = top - static_cast<float>(row->camera[1]);
      // The fraction runs from 0 at the near end of the band to 1 at the far end. With bounds -40
      // and -60, default pitch 45 and view -50 it is (50 - 40) / 20 = 0.5, giving 67.5 degrees.
      float p = p0 + (90.0f - p0) * (std::fabs(view) + top) / span;
      if (p > 90.1f) p = 90.0f;
      // The tolerance avoids restarting the tween on frames where the pitch is already right.
      if (std::fabs(current - p) > 0.01f) {
        Reanchor(pf::Quat::Euler(p, def.y, def.z));
        reanchored = true;
      }
    } else if (e == 2) {
      if (std::fabs(current - p0) > 0.1f) {
        Reanchor(_defaultqua);
        reanchored = true;
      }
    } else if (std::fabs(current - 90.0f) > 0.1f) {
      Reanchor(pf::Quat::Euler(90.0f, def.y, def.z));
      reanchored = true;
    }
    // Zooming alters how much ground is visible, so the edges are checked again even without a
    // turn. After Reanchor this is skipped because its tween already heads for a checked position.
    if (!reanchored) rig->SetPosition(cameraPosSafeCheck(rig->position()));
  }

  // The zoom centres on the pinch midpoint.
  if (pinch) {
    const pf::Vec3 now = ScreenToMapPoint(scrollPos);
    // Moving the rig by the difference brings the old ground back under the fingers: if x was 30
    // there and is now 34, the rig shifts by -4.
    const pf::Vec3 shift(anchor.x - now.x, 0, anchor.z - now.z);
    if (Finite(shift)) {
      _cameramove = shift;
      pf::Tweens::Move(rig, cameraPosSafeCheck(rig->position() + shift), 0);
    }
  }
}

void CameraController::Reanchor(pf::Quat rotation) {
  pf::Transform* rig = Rig();
  const CameraData* data = m_kMainCameraData.Get();
  const float offset = data ? static_cast<float>(data->cameraofffset) : 0.0f;
  // The focus depends on the rotation, so it has to be read before the rig turns.
  const pf::Vec3 focus = Camera2GroundPos();
  rig->SetRotation(rotation);
  // Steps back from the same focus under the new rotation, so the view pivots about the ground
  // point in its centre. The turn is immediate while the position follows by tween.
  const pf::Vec3 goal = GetPosition(rotation, pf::Vec3(focus.x, 0.02f, focus.z), offset);
  pf::Tweens::Move(rig, cameraPosSafeCheck(goal), kReanchorTime);
}

// Returns the rig position nearest to the request that the limits allow. The ground offsets of two
// screen corners are measured from the camera's present pose and carried over to the target, so
// the result depends on the current zoom and pitch.
pf::Vec3 CameraController::cameraPosSafeCheck(pf::Vec3 target) const {
  const pf::Vec3 c = CameraPosition();
  const pf::Vec3 bl = ScreenToMapPoint(ScreenBLeft, c);
  const pf::Vec3 tr = ScreenToMapPoint(ScreenURight, c);
  // With a corner 20 to the left of the camera, a world minimum of 0 and a target x of 10, the
  // left edge would be at -10, so the target moves to 20. The right edge is tested only if the
  // left one fits, so on a view wider than the world the left limit wins.
  const float left = target.x + bl.x - c.x;
  if (left < kWorldMinX) {
    target.x += kWorldMinX - left;
  } else {
    const float right = target.x + tr.x - c.x;
    if (right > kWorldMaxX) target.x -= right - kWorldMaxX;
  }
  const float nearEdge = target.z + bl.z - c.z;
  if (nearEdge < kWorldMinZ) {
    target.z += kWorldMinZ - nearEdge;
  } else {
    const float farEdge = target.z + tr.z - c.z;
    if (farEdge > kWorldMaxZ) target.z -= farEdge - kWorldMaxZ;
  }
  // The second limit bounds the rig itself by the loaded ground and comes last, so it overrides
  // the edge shifts above. Without a ground it is skipped.
  if (const std::shared_ptr<Ground> ground = GameScene::Instance()->GetGround()) {
    if (target.x < ground->MAP_MINSIZEX) {
      target.x = ground->MAP_MINSIZEX;
    } else if (target.x > ground->MAP_MAXSIZEX) {
      target.x = ground->MAP_MAXSIZEX;
    }
    if (target.z < ground->MAP_MINSIZEZ) {
      target.z = ground->MAP_MINSIZEZ;
    } else if (target.z > ground->MAP_MAXSIZEZ) {
      target.z = ground->MAP_MAXSIZEZ;
    }
  }
  return target;
}

// --- the frame ------------------------------------------------------------------------------

double CameraController::Now() {
  pf::World* world = pf::World::Current();
  return world ? world->clock().realtimeSinceStartup() : 0.0;
}

// Returns the change in finger distance since the last frame times slideSpeed: from 200 to 210
// pixels apart at speed 2 gives 20. Spreading is positive and zooms in. A stored position of zero
// means the finger has no earlier one.
float CameraController::GetScrollValue() {
  if (m_In3DScene) return 0;
  if (pf::Input::touchCount() < 2) {
    // Forgetting both positions keeps the next pinch from being measured against the last one.
    oldfingerpos1 = pf::Vec2::zero();
    oldfingerpos2 = pf::Vec2::zero();
    return 0;
  }
  const pf::Touch t0 = pf::Input::GetTouch(0);
  const pf::Touch t1 = pf::Input::GetTouch(1);
  if (t0.phase == pf::TouchPhase::Began) oldfingerpos1 = t0.position;
  pf::Vec2 second;
  if (t1.phase == pf::TouchPhase::Began) {
    oldfingerpos2 = t1.position;
    second = t1.position;
  } else {
    // A resting finger contributes its stored position, so the motion of the other alone changes
    // the distance.
    second = oldfingerpos2;
  }
  pf::Vec2 first = oldfingerpos1;
  const bool moved0 = t0.phase == pf::TouchPhase::Moved;
  const bool moved1 = t1.phase == pf::TouchPhase::Moved;
  if (moved0) {
    // A finger first noticed while already moving takes its present position as the old one;
    // otherwise the distance would leap from the zero mark.
    if (oldfingerpos1 == pf::Vec2::zero()) oldfingerpos1 = t0.position;
    first = t0.position;
  }
  if (moved1) {
    if (oldfingerpos2 == pf::Vec2::zero()) oldfingerpos2 = t1.position;
    second = t1.position;
  }
  float d = (first - second).magnitude() - (oldfingerpos1 - oldfingerpos2).magnitude();
  // Filters jitter. The stored positions still advance below, so changes this small do not add up
  // over frames.
  if (std::fabs(d) <= 0.1f) d = 0;
  if (moved0) oldfingerpos1 = t0.position;
  if (moved1) oldfingerpos2 = t1.position;
  if (Ended(t0)) {
    oldfingerpos1 = pf::Vec2::zero();
    _mousePos = pf::Vec3(t0.position);
  }
  if (Ended(t1)) {
    oldfingerpos2 = pf::Vec2::zero();
    _mousePos = pf::Vec3(t1.position);
  }
  const CameraData* data = m_kMainCameraData.Get();
  return d * (data ? data->slideSpeed : 0.0f);
}

// The order matters: the follow step moves the rig before CameraTiled reports it, the pinch value
// is needed by the UI test, and the UI test returns before a touch can become active.
void CameraController::LateUpdate() {
  const CameraData* data = m_kMainCameraData.Get();
  pf::Transform* rig = Rig();
  if (!m_bIsInit || !data || !rig) return;

  // 1. Follow; a destroyed node ends it.
  if (pf::Node* target = m_movetarget.Get()) {
    const pf::Vec3 goal = cameraPosSafeCheck(
        GetPosition(rig->rotation(), target->transform()->position(), static_cast<float>(data->cameraofffset)));
    const pf::Vec3 p = rig->position();
    // Covers a fixed share of the remaining gap each frame, so the rig slows as it closes in: with
    // a share of 0.1, a gap of 10 becomes 9 and then 8.1.
    rig->SetPosition(p + (goal - p) * kFollowShare);
  } else {
    m_movetarget.Reset();
  }

  // 2. View report.
  CameraTiled();

  // 3. Near view: input pauses.
  if (IsNearView()) return;

  // 4. Pinch value; a non-finite one is dropped.
  mouseCenter = GetScrollValue();
  if (!std::isfinite(mouseCenter)) mouseCenter = 0;

  // 5. A touch starting over the UI is the UI's.
  const int touches = pf::Input::touchCount();
  const bool began = touches == 1 && pf::Input::GetTouch(0).phase == pf::TouchPhase::Began;
  // The raycast stands last so that it runs for a new touch or a pinch and not during a drag in
  // progress. Returning here leaves _activeInput unset, and as a touch begins just once, its later
  // frames do not drag the map either.
  if ((!_activeInput || touches != 1) && (began || mouseCenter != 0) && IsPointerOverUIObject(GetTouchPos())) {
    m_optTimeStamp = static_cast<float>(Now());
    return;
  }

  // 6. Touch end.
  if (IsTouchEnd()) {
    _activeInput = false;
    _mousePos = pf::Vec3::zero();
    movepos = pf::Vec3::zero();
  }

  // 7. Touch start: a running move jumps to its end.
  if (IsTouchBegan()) {
    m_optTimeStamp = static_cast<float>(Now());
    // From here the touch owns the camera until it ends or a pinch takes over; ClearTarget below
    // also stops following a node.
    _activeInput = true;
    _mousePos = GetTouchPos();
    movepos = pf::Vec3::zero();
    ClearTarget();
  }

  // 8. Pinch zoom.
  if (!_lockScreenScroll && mouseCenter != 0) PinchStep();

  // 9. Drag.
  if (!_lockScreenMove && _activeInput && pf::Input::touchCount() == 1) DragStep();
}

void CameraController::PinchStep() {
  // LateUpdate has already returned if the data is missing, so it is used here without a test.
  const CameraData* data = m_kMainCameraData.Get();
  const StepLess* row = GetStepLess(m_fViewDistance);
  // A distance outside the table has no scaling speed, so the pinch is ignored.
  if (!row) return;
  const double s = row->Level("scalingspeed");
  const double v = m_fViewDistance;
  const double m = mouseCenter;
  pf::World* world = pf::World::Current();
  const double dt = world ? world->clock().deltaTime() : 0.0;
  // Adds the pinch over time and a step proportional to the distance, so far views zoom faster.
  // With v -50, m 20, dt 0.02 and s 4 that is -50 + 0.4 + 2 = -47.6.
  double next = v + m * dt + (m >= 0 ? 1.0 : -1.0) * s / 100.0 * std::fabs(v);
  next = std::min(std::max(next, static_cast<double>(data->maxView)), static_cast<double>(data->minView));
  const double detent = data->defaultView;
  // A step across the default view stops on it: from -50 towards -47.6 with a default of -48 gives
  // -48. The next step starts exactly there, so neither test holds and the zoom passes on.
  if ((next > detent && v < detent) || (next < detent && v > detent)) next = detent;
  // Keeps DragStep from running later in this frame, and a finger left down after the pinch from
  // dragging the map until a new touch begins.
  _activeInput = false;
  _mousePos = GetTouchPos();
  movepos = pf::Vec3::zero();
  Fire(SelectMapTroop::Create(-1), false);
  _setCameraLocalPositionZ(static_cast<float>(next), true, true);
}

void CameraController::DragStep() {
  const pf::Vec3 touch = GetTouchPos();
  const pf::Vec3 delta = touch - _mousePos;
  if (!Finite(delta)) return;
  movepos = delta;
  // _mousePos is left alone on this exit, so a slow drag adds up until it passes the threshold
  // instead of being lost.
  if (delta.magnitude() <= kDragSlop) return;
  const pf::Vec3 c = CameraPosition();
  // Both points are projected from the same camera position. Moving the rig by their difference
  // keeps the grabbed ground under the finger: from x 12 to x 15 the rig goes by -3.
  const pf::Vec3 before = ScreenToMapPoint(_mousePos, c);
  const pf::Vec3 after = ScreenToMapPoint(touch, c);
  const pf::Vec3 move(before.x - after.x, 0, before.z - after.z);
  if (!Finite(move)) return;
  isDrag = true;
  _cameramove = move;
  _mousePos = touch;
  pf::Tweens::Move(Rig(), cameraPosSafeCheck(Position() + move), 0);
}

}  // namespace hm

namespace hm {

// --- view report -----------------------------------------------------------------------------

void CameraController::ResetRayTime() { _lastraytime = static_cast<float>(Now()); }

// The next report then measures its movement from the world origin.
void CameraController::ResetLastPos() { _lastpos = pf::Vec3::zero(); }

void CameraController::CameraTiled() {
  if (m_In3DScene || IsNearView() || CameraMoving()) return;
  const double now = Now();
  // Written as a negated comparison so that a NaN time ends the call as well.
  if (!(now - static_cast<double>(_lastraytime) > kRayInterval)) return;
  _lastraytime = static_cast<float>(now);

  const pf::Vec3 f = Camera2GroundPos();
  // A focus point without a 32-bit cell is never reported.
  IntPair cell{};
  if (!Finite(f) || !CellCoordinate(f.x, Ground::CeilSize[0], cell[0]) ||
      !CellCoordinate(f.z, Ground::CeilSize[1], cell[1]))
    return;
  const float v = m_fViewDistance;
  const int serverView = GameScene::Instance()->GetServerView();
  const float r = static_cast<float>(std::abs(serverView));
  // Reports after a move of more than a third of the view radius or a zoom change above a tenth.
  // With cells of 2 and a radius of 9 the move is 6 units; from a view of -50 the change is 5.
  if (!(std::fabs(f.x - _lastpos.x) > Ground::CeilSize[0] * r / 3.0f ||
        std::fabs(f.z - _lastpos.z) > Ground::CeilSize[1] * r / 3.0f ||
        std::fabs(_lastview - v) > std::fabs(_lastview) * 0.1f))
    return;
  // Stored before the band checks, so a view they turn down is not looked at again until the
  // camera has moved or zoomed far enough once more.
  _lastpos = f;
  _lastview = v;

  const StepLess* row = GetStepLess(v);
  if (!row) return;
  const int ground = row->Level("mapground");
  // Far bands report only when the band changes.
  if (ground >= 2 && row->id == _lastlevel) return;
  _lastlevel = row->id;
  // Far bands ask for no radius. The local event and the "see" message below carry the same cell
  // and radius, so the two sides agree on the area.
  const int radius = ground > 1 ? 0 : serverView;

  Fire(UpDateServerView::Create(cell, radius), false);
  using Json = NetworkSendEventArgs::Json;
  Fire(NetworkSendEventArgs::Create("see", {Json::array({cell[0], cell[1]}), Json(row->id), Json(radius)}), false);
}

// --- moves -----------------------------------------------------------------------------------

float CameraController::Offset() const {
  const CameraData* data = m_kMainCameraData.Get();
  return data ? static_cast<float>(data->cameraofffset) : 0.0f;
}

// Gives the rig position from which the present rotation looks at p. After a change of rotation it
// has to be computed again.
pf::Vec3 CameraController::Aim(pf::Vec3 p) const { return GetPosition(Rotation(), p, Offset()); }

void CameraController::MoveTo(pf::Vec3 position, float duration, Callback onComplete) {
  Fire(CameraMoveArgs::Create(0), false);
  // The callback is passed by copy: checkCloud runs it when it takes the move over, and otherwise
  // it is still whole for the tween below. Unlike MoveToTarget, the plain move takes a rig
  // position and does not aim.
  if (checkCloud(position, m_fViewDistance, onComplete)) return;
  pf::Transform* rig = Rig();
  if (!rig) return;
  pf::Tweens::Kill(rig);
  TweenRig(rig, cameraPosSafeCheck(position), duration, pf::Ease::OutCubic, std::move(onComplete));
}

void CameraController::MoveToTarget(pf::Vec3 position, float duration, int flag, Callback callback, bool fire) {
  if (fire) Fire(CameraMoveArgs::Create(flag), false);
  // Leaves the near view first, because LateUpdate ignores input there and the distance stored
  // here enters the cloud test below.
  if (IsNearView()) _setCameraLocalPositionZ(static_cast<float>(GetDefaultView()), false, fire);
  ClearTarget();
  if (checkCloud(position, m_fViewDistance, callback)) return;
  pf::Transform* rig = Rig();
  if (!rig) return;
  pf::Tweens::Kill(rig);
  // Aims first and checks the limits second, as the limits apply to the rig and not to the point
  // looked at.
  const pf::Vec3 end = cameraPosSafeCheck(Aim(position));
  if (duration <= 0) {
    rig->SetPosition(end);
    return;
  }
  TweenRig(rig, end, duration, pf::Ease::OutCubic, std::move(callback));
}

void CameraController::MoveToTarget(pf::Node* node) {
  if (IsNearView()) _setCameraLocalPositionZ(static_cast<float>(GetDefaultView()), false, true);
  if (pf::Transform* rig = Rig()) pf::Tweens::Kill(rig);
  // Only notes the node; LateUpdate does the moving. A null node ends the following.
  m_movetarget = pf::Ref<pf::Node>(node);
  if (node) checkCloud(node->transform()->position(), m_fViewDistance, {});
}

void CameraController::MoveToDefault(pf::Vec3 position, float duration, Callback callback) {
  const float view = static_cast<float>(GetDefaultView());
  if (!checkCloud(position, view, callback)) {
    // This may turn the rig, and Aim reads the rotation, so it has to come before the aim. The
    // Kill then drops the tween that Reanchor may have started, leaving one tween for the
    // position.
    _setCameraLocalPositionZ(view, true, true);
    if (pf::Transform* rig = Rig()) {
      pf::Tweens::Kill(rig);
      TweenRig(rig, cameraPosSafeCheck(Aim(position)), duration, pf::Ease::OutCubic, std::move(callback));
    }
  }
  Fire(CameraDistanceArgs::Create(), false);
  Fire(CameraMoveArgs::Create(0), false);
}

void CameraController::MoveToDefaultView(float fDuration) {
  const float view = static_cast<float>(GetDefaultView());
  // The rig's own position gives a distance of 0, so with a positive CloudDistance the zoom jump
  // alone can bring the cloud.
  if (!checkCloud(Position(), view, {})) SetCameraLocalPositionZ(view, true, true, fDuration);
  Fire(CameraDistanceArgs::Create(), false);
  Fire(CameraMoveArgs::Create(0), false);
}

void CameraController::MoveToCastle(pf::Vec3 position, float duration) {
  const float view = static_cast<float>(GetDefaultView());
  pf::Transform* rig = Rig();
  if (!checkCloud(position, view, {})) {
    _setCameraLocalPositionZ(view, true, true);
    if (rig) {
      pf::Tweens::Kill(rig);
      TweenRig(rig, cameraPosSafeCheck(Aim(position)), duration, pf::Ease::OutCubic, {});
    }
  }
  // Runs whether or not the cloud took over the move, since the castle is shown from the default
  // rotation.
  if (rig) pf::Tweens::Rotate(rig, _defaultqua.eulerAngles(), duration)->SetEase(pf::Ease::OutCubic);
  Fire(CameraDistanceArgs::Create(), false);
  Fire(CameraMoveArgs::Create(0), false);
}

void CameraController::LeaveToCastle() {
  _setCameraLocalPositionZ(static_cast<float>(GetDefaultView()), true, true);
  Fire(CameraDistanceArgs::Create(), false);
}

// Stores the rig position for the tile under the present rotation and moves nothing.
void CameraController::ResetDefaultPos(pf::Vec3 tilePosition) { defaultPos = Aim(tilePosition); }

// --- named poses -----------------------------------------------------------------------------

void CameraController::MoveTo(pf::Vec3 position, const std::string& animname, bool remember, bool fire) {
  const CameraData* data = m_kMainCameraData.Get();
  pf::Transform* rig = Rig();
  if (!data || !rig) return;
  const AnimateData* entry = nullptr;
  // The search does not stop at a match, so the last of several poses with one name is used.
  for (const AnimateData& pose : data->cameraAnimate)
    if (pose.animName == animname) entry = &pose;
  if (!entry) return;
  const AnimateData pose = *entry;  // the list may change under the callbacks below
  // Saved under the pose's name for BackCameraAnim, before anything below moves the rig.
  // Remembering the same name again replaces the earlier entry.
  if (remember) {
    AnimateData left;
    left.cameraView = m_fViewDistance;
    left.cameraofffset = rig->position();
    left.cameraQuater = rig->rotation();
    left.backtime = pose.backtime;
    _oldCameradata[animname] = left;
  }
  const float view = pose.cameraView != 0 ? pose.cameraView : m_fViewDistance;
  // Passes needpos as false, so the zoom leaves the rig to the tweens started below.
  SetCameraLocalPositionZ(view, false, fire, pose.moveTime);
  pf::Tweens::Kill(rig);
  // The pose offset is added to the given point as it is, without aiming, so it has to suit the
  // rotation stored with the pose.
  TweenRig(rig, cameraPosSafeCheck(position + pose.cameraofffset), pose.moveTime, pf::Ease::OutSine, {});
  pf::Tweens::Rotate(rig, pose.cameraQuater.eulerAngles(), pose.moveTime)->SetEase(pf::Ease::OutSine);
  if (fire) Fire(CameraMoveArgs::Create(0), false);
}

void CameraController::BackCameraAnim(pf::Vec3 position, const std::string& animname, bool bUseCameraData,
                                      float duration, Callback call, bool needevent) {
  pf::Transform* rig = Rig();
  if (!rig) return;
  pf::Tweens::Kill(rig);
  pf::Vec3 goal;
  if (auto it = _oldCameradata.find(animname); it != _oldCameradata.end()) {
    // Copied before the erase, which destroys the stored entry. An entry serves one return; a
    // second call for that name takes the default branch.
    const AnimateData pose = it->second;
    _oldCameradata.erase(it);
    // The remembered return time replaces the caller's duration, which counts only when nothing
    // was remembered.
    duration = pose.backtime;
    pf::Tweens::Rotate(rig, pose.cameraQuater.eulerAngles(), duration)->SetEase(pf::Ease::OutSine);
    SetCameraLocalPositionZ(pose.cameraView, false, false, duration);
    // Either goes back to the exact rig position that was left, or looks at the given point from
    // the remembered rotation.
    goal = bUseCameraData ? pose.cameraofffset : GetPosition(pose.cameraQuater, position, Offset());
  } else {
    pf::Tweens::Rotate(rig, _defaultqua.eulerAngles(), duration)->SetEase(pf::Ease::OutSine);
    SetCameraLocalPositionZ(static_cast<float>(GetDefaultView()), false, true, duration);
    goal = Aim(position);
  }
  TweenRig(rig, cameraPosSafeCheck(goal), duration, pf::Ease::OutSine, std::move(call));
  if (needevent) {
    Fire(CameraDistanceArgs::Create(), false);
    Fire(CameraMoveArgs::Create(0), false);
  }
}

// Returns true when the target is far off or the zoom differs greatly, and has then taken over the
// whole move including the callback, so callers must not start their own. On false nothing has
// changed.
bool CameraController::checkCloud(pf::Vec3 target, float view, Callback callback) {
  pf::Transform* rig = Rig();
  if (!rig) return false;
  const bool far = (rig->position() - target).magnitude() >= static_cast<float>(GameDef::CloudDistance);
  const bool jump = std::fabs(view - m_fViewDistance) >= static_cast<float>(GameDef::CloudViewDistance);
  if (!far && !jump) return false;

  // An earlier jump's timer would otherwise hide the cloud, and send the camera back, in the
  // middle of this one.
  if (cloudtimer) cloudtimer->Cancel();
  cloudtimer.reset();
  showcloud = true;
  Fire(CameraCloudEffectArgs::Create(0), false);

  _setCameraLocalPositionZ(static_cast<float>(GetDefaultView()), true, true);
  pf::Tweens::Kill(rig);
  // Has to precede MoveTo below, which remembers this position as the place to return to. The
  // camera thus arrives at once and then plays the cloud pose and its return there.
  rig->SetPosition(Aim(target));
  MoveTo(rig->position(), kCloudPose, true, false);
  // The first jump alone sets the default position here; later ones keep it.
  if (!isSetDefault) {
    defaultPos = rig->position();
    isSetDefault = true;
  }

  pf::Ref<CameraController> self(this);
  auto back = [self, callback] {
    // With true for the camera data the rig returns to the position remembered at the jump, and
    // the callback runs when that tween completes.
    if (CameraController* c = self.Get()) c->BackCameraAnim(c->Camera2GroundPos(), kCloudPose, true, 1, callback, false);
  };
  TimerComponent* timers = GameEntry::Timer();
  // Without timers nothing could end the pose later, so the return starts now and the cloud flag
  // is cleared at once.
  if (!timers) {
    pf::Log::Warning("[CameraController.checkCloud] No timer service; the cloud returns at once");
    back();
    showcloud = false;
    return true;
  }
  // The update callback runs repeatedly but the return must start once. The flag is shared because
  // the callback may be copied and must still see one value.
  auto returned = std::make_shared<bool>(false);
  // The return starts once the elapsed time passes CloudCameraTime, and the cloud ends at
  // CloudTotalTime. The first has to be the shorter, or the pose would never be undone.
  cloudtimer = timers->Register(
      GameDef::CloudTotalTime,
      [self] {
        if (CameraController* c = self.Get()) {
          c->showcloud = false;
          c->cloudtimer.reset();
        }
      },
      [back, returned](float elapsed) {
        if (*returned || elapsed <= GameDef::CloudCameraTime) return;
        *returned = true;
        back();
      },
      false, true, this);
  return true;
}

// --- own-city look ---------------------------------------------------------------------------

void CameraController::EnterCastleVolume() { SetCastleLook(true); }

void CameraController::LeaveCastleVolume() { SetCastleLook(false); }

void CameraController::SetCastleLook(bool inCastle) {
  if (pf::Volume* volume = GlobalVolume()) {
    pf::VolumeProfile* profile = volume->profile();
    pf::VolumeEffect* effect = profile && profile->count() > kCastleEffect ? profile->Effect(kCastleEffect) : nullptr;
    // The higher of the two indices plus one: indices 2 and 5 need six parameters. Checking the
    // count first keeps SetFloat within the list.
    const int needed = std::max(kCastleParameters[0], kCastleParameters[1]) + 1;
    if (!effect || static_cast<int>(effect->parameters().size()) < needed) {
      pf::Log::Warning(pf::Cat("[CameraController.", inCastle ? "EnterCastleVolume" : "LeaveCastleVolume",
                               "] The global volume's profile has no effect ", kCastleEffect, " with ", needed,
                               " parameters; it is left as it is"));
    } else {
      const float* values = inCastle ? kCastleValues : kMapValues;
      effect->SetFloat(kCastleParameters[0], values[0]);
      effect->SetFloat(kCastleParameters[1], values[1]);
    }
  }
  // The layers are switched even if the volume was missing or did not fit, so the look of the map
  // and the flag below stay in step.
  const int mask = pf::Layers::MaskOf(kCastleHiddenLayers[0]) | pf::Layers::MaskOf(kCastleHiddenLayers[1]);
  for (pf::Camera* cam : {MainCamera(), PlayerCamera()}) {
    if (!cam) continue;
    if (inCastle) {
      cam->cullingMask &= ~mask;
    } else {
      // Turns both layers on whatever their state was before the castle was entered.
      cam->cullingMask |= mask;
    }
  }
  m_bIsInCastle = inCastle;
}

// --- 3D UI scenes ----------------------------------------------------------------------------

void CameraController::SetLens(float fov, float nearClip, float farClip) {
  if (pf::Camera* cam = MainCamera()) {
    cam->fieldOfView = fov;
    cam->nearClipPlane = nearClip;
    cam->farClipPlane = farClip;
  }
}

void CameraController::Enter3DSceneUI(const Base3DUIScene::CameraData& kCameraData, bool bRecordZ) {
  ClearTarget();
  // Leave3DSceneUI returns to this distance. Going from one 3D scene to another, bRecordZ should
  // be false, as the distance is already 0 then and would replace the map's value.
  if (bRecordZ) cameraView = m_fViewDistance;
  if (pf::AdditionalCameraData* pipeline = m_kPlayerCameraPipelineData.Get())
    pipeline->volumeLayerMask = pf::Layers::GetMask({"Character"});
  SetLens(kCameraData.m_fFOV, kCameraData.m_fNearClipPlane, kCameraData.m_fFarClipPlane);
  if (pf::Transform* cam = MainCameraTransform()) {
    // A zoom tween still running would push the camera off the pose. At local zero the camera
    // coincides with the rig, so placing the rig places the camera.
    pf::Tweens::Kill(cam);
    cam->SetLocalPosition(pf::Vec3::zero());
  }
  m_fViewDistance = 0;
  pf::Transform* rig = Rig();
  if (pf::Transform* pose = kCameraData.m_CameraPos.Get(); pose && rig) {
    rig->SetPositionAndRotation(pose->position(), pose->rotation());
  } else {
    pf::Log::Warning(pf::Cat("[CameraController.Enter3DSceneUI] The pose \"", kCameraData.m_kUIPositionName,
                             "\" has no camera node; the rig stays where it is"));
  }
  Fire(CameraDistanceArgs::Create(), false);
  // From here pinches read 0, touches do not begin and no view is reported until the flag is
  // cleared.
  m_In3DScene = true;
}

void CameraController::Leave3DSceneUI(const Base3DUIScene::Locate& kOriginalCameraData, bool bKeepIn3DScene) {
  ClearTarget();
  if (pf::AdditionalCameraData* pipeline = m_kPlayerCameraPipelineData.Get())
    pipeline->volumeLayerMask = pf::Layers::GetMask({"Default"});
  if (pf::Transform* rig = Rig()) {
    rig->SetPosition(kOriginalCameraData.m_Position);
    rig->SetLocalRotation(kOriginalCameraData.m_Rotate);
  }
  SetLens(kOriginalCameraData.m_fFOV, kOriginalCameraData.m_fNearClipPlane, kOriginalCameraData.m_fFarClipPlane);
  // Comes after SetLens because it picks the far clip for the zoom band, which must win over the
  // stored one. needpos is false so that the rig stays where it was just put.
  _setCameraLocalPositionZ(cameraView, false, true);
  Fire(CameraMoveArgs::Create(0), false);
  Fire(CameraDistanceArgs::Create(), false);
  m_In3DScene = bKeepIn3DScene;
}

void CameraController::MoveCamera(const Base3DUIScene::CameraData& kCameraData, float fDuration,
                                  Callback onComplete) {
  Fire(CameraMoveArgs::Create(0), false);
  pf::Transform* rig = Rig();
  if (rig) pf::Tweens::Kill(rig);
  pf::Transform* pose = kCameraData.m_CameraPos.Get();
  if (rig && pose) {
    pf::Tweens::Rotate(rig, pose->eulerAngles(), fDuration)->SetEase(pf::Ease::OutCubic);
    TweenRig(rig, pose->position(), fDuration, pf::Ease::OutCubic, std::move(onComplete));
  } else {
    pf::Log::Warning(pf::Cat("[CameraController.MoveCamera] The pose \"", kCameraData.m_kUIPositionName,
                             "\" has no camera node; the rig stays where it is"));
    // The callback still runs without a pose, so a caller waiting for the move to finish can go
    // on.
    if (onComplete) onComplete();
  }
  // The lens changes at once, while the rig takes fDuration to arrive.
  SetLens(kCameraData.m_fFOV, kCameraData.m_fNearClipPlane, kCameraData.m_fFarClipPlane);
}

}  // namespace hm
