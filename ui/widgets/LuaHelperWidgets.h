#pragma once
// The members of CS.LuaHelper that need the widgets: the pointer-over tests of the troop
// screens (LuaHelper::PointerOverSlot over the two slot types).
#include "platform/core/Math.h"

namespace hm {

class RT_SwitchTroops_TroopSlot;

class LuaHelperWidgets {
 public:
  // The slot index of the first hero slot under the point on the UI layer; 0 when none.
  static int IsPointerOver_Troops3D_HeroSlot(pf::Vec2 kScreenPosition);
  // The first troop slot under the point on the UI layer; null when none.
  static RT_SwitchTroops_TroopSlot* IsPointerOver_SwitchTroops_TroopSlot(pf::Vec2 kScreenPosition);
};

}  // namespace hm
