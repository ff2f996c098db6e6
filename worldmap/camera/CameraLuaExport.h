#pragma once
// Lua export of the world camera rig: CS.CameraController with Instance, the four screen corners
// and GetPosition, GetTouchPos, GetScrollPos and IsPointerOverUIObject as class members; the
// rig's methods and properties on the instance (Rotation reads and writes {x, y, z, w}; a detail
// row reads as {id, camera = {upper, lower}, stepless = {key = level}}).
namespace pf {
class LuaState;
}

namespace hm {

class CameraLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the LuaHost creates (idempotent).
  static void Install();
};

}  // namespace hm
