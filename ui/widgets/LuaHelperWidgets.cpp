/*
 * Both tests pass the point to LuaHelper::PointerOverSlot and differ in the slot type and in what
 * they return.
 */
#include "ui/widgets/LuaHelperWidgets.h"

#include "ui/lua/LuaHelper.h"
#include "ui/widgets/RT_SwitchTroops_TroopSlot.h"
#include "ui/widgets/RT_Troops3D_HeroSlot.h"

namespace hm {

int LuaHelperWidgets::IsPointerOver_Troops3D_HeroSlot(pf::Vec2 kScreenPosition) {
  RT_Troops3D_HeroSlot* slot = LuaHelper::PointerOverSlot<RT_Troops3D_HeroSlot>(kScreenPosition);
  // A slot whose own index is 0 gives the same result as a miss.
  return slot ? slot->m_iSlotIndex : 0;
}

RT_SwitchTroops_TroopSlot* LuaHelperWidgets::IsPointerOver_SwitchTroops_TroopSlot(pf::Vec2 kScreenPosition) {
  return LuaHelper::PointerOverSlot<RT_SwitchTroops_TroopSlot>(kScreenPosition);
}

}  // namespace hm
