/*
 * Binds the world camera rig into a Lua state and converts the values that cross between the two
 * languages. Register lists the calls; where a Lua name has several signatures, or a value needs
 * another shape in Lua, a lambda with exact parameters stands in between. Detail rows go out as
 * tables through RowTable and rotations as four-number vectors through QuatOf. Pose tables come in
 * through PoseOf, which relies on Number to keep defaults for absent fields. Install hands
 * Register to LuaHost, which runs it on the states it creates.
 */
#include "worldmap/camera/CameraLuaExport.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Volume.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "worldmap/camera/CameraController.h"

namespace hm {

namespace {

using Cam = CameraController;

// Copies the row into fresh Lua tables, so a script that changes the result does not change the
// row. The state comes from LuaHost because the bound lambda is given none. A null row or a
// missing state yields an empty value, so scripts have to check the result before indexing it.
pf::LuaValue RowTable(const StepLess* row) {
  pf::LuaState* s = LuaHost::GetLuaState();
  if (!row || !s) return {};
  pf::LuaTable t = s->CreateTable();
  t.Set("id", pf::LuaValue(static_cast<int64_t>(row->id)));
  pf::LuaTable camera = s->CreateTable();
  // Lua lists start at 1, so camera[0] becomes camera[1] and camera[1] becomes camera[2].
  camera.Set(1, pf::LuaValue(static_cast<int64_t>(row->camera[0])));
  camera.Set(2, pf::LuaValue(static_cast<int64_t>(row->camera[1])));
  t.Set("camera", camera);
  pf::LuaTable levels = s->CreateTable();
  // Keys go over unchanged, so a script reads a level by the same name the row uses, as in
  // row.stepless.mapground.
  for (const auto& [key, level] : row->stepless) levels.Set(key, pf::LuaValue(static_cast<int64_t>(level)));
  t.Set("stepless", levels);
  return t;
}

// Keeps the order x, y, z, w, which the Rotation setter and GetPosition also expect from Lua.
pf::Vec4 QuatOf(pf::Quat q) { return {q.x, q.y, q.z, q.w}; }

// A field that is absent or not a number gives the fallback. Callers pass the current member as
// fallback to keep its default, or a neutral number for a vector component.
float Number(const pf::LuaTable& t, const char* key, float fallback) {
  const pf::LuaValue v = t.Get(key);
  return v.IsNumber() ? static_cast<float>(v.ToNumber()) : fallback;
}

// A 3D UI scene pose from its Lua table (the fields by their names; nodes as transforms or nodes).
Base3DUIScene::CameraData PoseOf(const pf::LuaTable& t) {
  Base3DUIScene::CameraData pose;
  // Without a table the pose keeps all its defaults, so later code can read the result without a
  // special case.
  if (!t) return pose;
  // Accepts either kind of object for the same field, so a script need not fetch the transform
  // itself. The transform is tried first, then the node; any other value, nil included, ends as an
  // empty reference.
  auto transform = [&t](const char* key) {
    const pf::LuaValue v = t.Get(key);
    if (auto* tr = v.As<pf::Transform>()) return pf::Ref<pf::Transform>(tr);
    pf::Node* n = v.As<pf::Node>();
    return pf::Ref<pf::Transform>(n ? n->transform() : nullptr);
  };
  // Only a real string replaces the name; a number is ignored, not converted.
  if (const pf::LuaValue name = t.Get("m_kUIPositionName"); name.IsString()) pose.m_kUIPositionName = name.ToString();
  pose.m_kRoot = transform("m_kRoot");
  pose.m_CameraPos = transform("m_CameraPos");
  pose.m_fFOV = Number(t, "m_fFOV", pose.m_fFOV);
  pose.m_fNearClipPlane = Number(t, "m_fNearClipPlane", pose.m_fNearClipPlane);
  pose.m_fFarClipPlane = Number(t, "m_fFarClipPlane", pose.m_fFarClipPlane);
  return pose;
}

}  // namespace

// Members with a single signature are bound by pointer. Overloads such as MoveTo and MoveToTarget
// need a lambda each, since the bare name of an overloaded member does not say which one is meant.
// When a signature changes in CameraController, its lambda here has to change with it. The
// Rotation setter normalizes its input, so a script may write a quaternion of any non-zero length.
void CameraLuaExport::Register(pf::LuaState& state) {
  pf::LuaClass<Cam, pf::Component>(state, "CameraController")
      .StaticProperty("Instance", [] { return Cam::Instance(); })
      .StaticProperty("ScreenBLeft", [] { return Cam::ScreenBLeft; })
      .StaticProperty("ScreenULeft", [] { return Cam::ScreenULeft; })
      .StaticProperty("ScreenURight", [] { return Cam::ScreenURight; })
      .StaticProperty("ScreenBRight", [] { return Cam::ScreenBRight; })
      .Function("GetPosition",
                [](pf::Vec4 rotation, pf::Vec3 position, float distance) {
                  return Cam::GetPosition(pf::Quat(rotation.x, rotation.y, rotation.z, rotation.w), position, distance);
                })
      .Function("GetTouchPos", [] { return Cam::GetTouchPos(); })
      .Function("GetScrollPos", [] { return Cam::GetScrollPos(); })
      .Function("IsPointerOverUIObject", [] { return Cam::IsPointerOverUIObject(); })
      .Function("IsPointerOverUIObject", [](pf::Vec3 position) { return Cam::IsPointerOverUIObject(position); })
      // Set-up and state.
      .Method("Init", &Cam::Init)
      .Method("UnInit", &Cam::UnInit)
      .Method("ClearTarget", &Cam::ClearTarget)
      .Method("SetCameraLock", &Cam::SetCameraLock)
      .Method("SetCanvasRenderCamera", &Cam::SetCanvasRenderCamera)
      .Method("ControlHud", &Cam::ControlHud)
      .Method("SetMainCameraCullingMask", &Cam::SetMainCameraCullingMask)
      // Queries.
      .Method("ScreenToMapPoint", [](Cam* c, pf::Vec3 screen) { return c->ScreenToMapPoint(screen); })
      .Method("ScreenToMapPoint",
              [](Cam* c, pf::Vec3 screen, pf::Vec3 camera) { return c->ScreenToMapPoint(screen, camera); })
      .Method("Camera2GroundTile",
              [](Cam* c) {
                // Both coordinates are copied into a vector, which a script reads as t[1] and
                // t[2].
                const auto& cell = c->Camera2GroundTile();
                return std::vector<int>{cell[0], cell[1]};
              })
      .Method("CameraPosition", &Cam::CameraPosition)
      .Method("CameraMaxView", &Cam::CameraMaxView)
      .Method("GetDefaultView", &Cam::GetDefaultView)
      .Method("GetStepLess", [](Cam* c, float distance) { return RowTable(c->GetStepLess(distance)); })
      .Method("IsTouching", &Cam::IsTouching)
      .Method("IsTouchBegan", &Cam::IsTouchBegan)
      .Method("IsTouchEnd", &Cam::IsTouchEnd)
      .Method("IsDrag", &Cam::IsDrag)
      .Method("CameraMoving", &Cam::CameraMoving)
      .Method("cameraPosSafeCheck", &Cam::cameraPosSafeCheck)
      // View distance.
      .Method("SetCameraLocalPositionZ",
              [](Cam* c, float view, float duration) { c->SetCameraLocalPositionZ(view, duration); })
      .Method("SetCameraLocalPositionZ",
              [](Cam* c, float view, bool needpos, bool isFire, float duration) {
                c->SetCameraLocalPositionZ(view, needpos, isFire, duration);
              })
      .Method("LerpCameraLocalPositionZ", &Cam::LerpCameraLocalPositionZ)
      .Method("MoveToDistance", &Cam::MoveToDistance)
      // View report and own-city look.
      .Method("ResetRayTime", &Cam::ResetRayTime)
      .Method("ResetLastPos", &Cam::ResetLastPos)
      .Method("EnterCastleVolume", &Cam::EnterCastleVolume)
      .Method("LeaveCastleVolume", &Cam::LeaveCastleVolume)
      // Moves and named poses.
      .Method("MoveTo", [](Cam* c, pf::Vec3 position, float duration,
                           std::function<void()> done) { c->MoveTo(position, duration, std::move(done)); })
      .Method("MoveTo", [](Cam* c, pf::Vec3 position, const std::string& name, bool remember,
                           bool fire) { c->MoveTo(position, name, remember, fire); })
      .Method("MoveToTarget",
              [](Cam* c, pf::Vec3 position, float duration, int flag, std::function<void()> done, bool fire) {
                // The lambda owns its copy of the callback, so it can be moved on to the rig
                // instead of being copied again.
                c->MoveToTarget(position, duration, flag, std::move(done), fire);
              })
      .Method("MoveToTarget", [](Cam* c, pf::Node* node) { c->MoveToTarget(node); })
      .Method("MoveToDefault", &Cam::MoveToDefault)
      .Method("MoveToDefaultView", &Cam::MoveToDefaultView)
      .Method("MoveToCastle", &Cam::MoveToCastle)
      .Method("LeaveToCastle", &Cam::LeaveToCastle)
      .Method("ResetDefaultPos", &Cam::ResetDefaultPos)
      .Method("BackCameraAnim", &Cam::BackCameraAnim)
      .Method("ContainsCameraData", &Cam::ContainsCameraData)
      // 3D UI scenes; poses and the recorded pose are tables with the records' field names.
      .Method("Enter3DSceneUI",
              [](Cam* c, pf::LuaTable pose, bool recordZ) { c->Enter3DSceneUI(PoseOf(pose), recordZ); })
      .Method("Leave3DSceneUI",
              [](Cam* c, pf::LuaTable t, bool keep) {
                // Starts from the defaults of Locate; each part of the table below replaces only
                // what it holds.
                Base3DUIScene::Locate locate;
                if (t) {
                  const pf::LuaValue p = t.Get("m_Position");
                  // Anything but a table leaves the default position, so a script may give the
                  // rotation or the lens values alone.
                  if (p.IsTable()) {
                    const pf::LuaTable v = p.AsTable();
                    // A coordinate left out counts as 0: {y = 5} gives (0, 5, 0) and takes nothing
                    // from the default position.
                    locate.m_Position = {Number(v, "x", 0), Number(v, "y", 0), Number(v, "z", 0)};
                  }
                  const pf::LuaValue q = t.Get("m_Rotate");
                  if (q.IsTable()) {
                    const pf::LuaTable v = q.AsTable();
                    // With w defaulting to 1 an empty table gives the identity rotation.
                    // Normalizing makes the result a unit quaternion: {y = 1} is read as (0, 1, 0,
                    // 1) and becomes about (0, 0.707, 0, 0.707), a quarter turn about y.
                    locate.m_Rotate =
                        pf::Quat(Number(v, "x", 0), Number(v, "y", 0), Number(v, "z", 0), Number(v, "w", 1)).normalized();
                  }
                  // The three lens values are independent of each other, and each keeps its
                  // default when the table lacks it.
                  locate.m_fFOV = Number(t, "m_fFOV", locate.m_fFOV);
                  locate.m_fNearClipPlane = Number(t, "m_fNearClipPlane", locate.m_fNearClipPlane);
                  locate.m_fFarClipPlane = Number(t, "m_fFarClipPlane", locate.m_fFarClipPlane);
                }
                // Runs for a nil table too, then with an all-default Locate; leaving the scene
                // does not depend on a recorded pose.
                c->Leave3DSceneUI(locate, keep);
              })
      .Method("MoveCamera",
              [](Cam* c, pf::LuaTable pose, float duration, std::function<void()> done) {
                // The pose is converted before the call, so the rig works on its own record and
                // later changes to the Lua table have no effect on the move.
                c->MoveCamera(PoseOf(pose), duration, std::move(done));
              })
      // Properties.
      .Property("DefaultPos", &Cam::DefaultPos)
      .Property("In3DScene", &Cam::In3DScene)
      .Property("MBIsInCastle", &Cam::MBIsInCastle)
      .Property("MainCamera", &Cam::MainCamera)
      .Property("PlayerCamera", &Cam::PlayerCamera)
      .Property("UICamera", &Cam::UICamera)
      .Property("MovePos", &Cam::MovePos)
      .Property("MouseCenter", &Cam::MouseCenter)
      .Property("Position", &Cam::Position, &Cam::SetPosition)
      .Property(
          "Rotation", [](Cam* c) { return QuatOf(c->Rotation()); },
          [](Cam* c, pf::Vec4 q) { c->SetRotation(pf::Quat(q.x, q.y, q.z, q.w).normalized()); })
      .Property("Camera2GroundPos", &Cam::Camera2GroundPos)
      .Property("ViewDistance", &Cam::ViewDistance, &Cam::SetViewDistance)
      .Property("IsNearView", &Cam::IsNearView)
      .Property("GlobalVolume", &Cam::GlobalVolume)
      .Property("optTimeStamp", &Cam::optTimeStamp);
}

// Passes the address of Register, so nothing is bound at this point.
void CameraLuaExport::Install() { LuaHost::AddExporter(&CameraLuaExport::Register); }

}  // namespace hm
