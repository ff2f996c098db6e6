#include "worldmap/camera/CameraLuaExport.h"

#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Volume.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "worldmap/camera/CameraController.h"

namespace hm {

namespace {

using Cam = CameraController;

pf::LuaValue RowTable(const StepLess* row) {
  pf::LuaState* s = LuaHost::GetLuaState();
  if (!row || !s) return {};
  pf::LuaTable t = s->CreateTable();
  t.Set("id", pf::LuaValue(static_cast<int64_t>(row->id)));
  pf::LuaTable camera = s->CreateTable();
  camera.Set(1, pf::LuaValue(static_cast<int64_t>(row->camera[0])));
  camera.Set(2, pf::LuaValue(static_cast<int64_t>(row->camera[1])));
  t.Set("camera", camera);
  pf::LuaTable levels = s->CreateTable();
  for (const auto& [key, level] : row->stepless) levels.Set(key, pf::LuaValue(static_cast<int64_t>(level)));
  t.Set("stepless", levels);
  return t;
}

pf::Vec4 QuatOf(pf::Quat q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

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

void CameraLuaExport::Install() { LuaHost::AddExporter(&CameraLuaExport::Register); }

}  // namespace hm
