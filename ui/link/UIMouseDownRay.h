#pragma once
// Tells the Lua UI manager about every press that starts this frame, unless one of the
// ignored graphics lies under it (at any depth): the broadcast MOUSE_DOWN_NO_IGNORE_UI with
// this node's instance id.
#include <vector>

#include "platform/canvas/Graphic.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaTable.h"

namespace hm {

class UIMouseDownRay : public pf::Component {
 public:
  // Replaces the list with the graphics at keys 1..n; a missing or empty table changes
  // nothing; a graphic that is no ray-cast target is logged and left out.
  void SetIgnoreList(const pf::LuaTable& table);
  void SetIgnoreList(const std::vector<pf::Graphic*>& graphics);

  void Update() override;
  static void RegisterType();

  std::vector<pf::Ref<pf::Graphic>> ignoreList;
};

}  // namespace hm
