#pragma once
// Lua exports of the widgets: CS.Draggable (the four Rgiset... registrations taking
// function(pointer), ClearAllPointEvent), CS.RT_SwitchTroops_TroopSlot (TroopIndex,
// HeroSlotIndex), CS.RT_Troops3D_HeroSlot (SlotIndex), CS.HpBarSplit (Init, SetColor, SetMask),
// CS.UITimeLine (Play, RebindAsset, PlayAnimator), CS.GfxAssetLoader (assetPath, orderInLayer,
// isUnregisterOnDisable, _effId, parentCanvas, RefreshEffOrder, SetEffPath), CS.GfxUICanvasHelper
// (sortingOrder, canRay, canvas, gr, parentCanvas, parentGr), and the two pointer-over tests
// added to CS.LuaHelper.
namespace pf {
class LuaState;
}

namespace hm {

class WidgetLuaExport {
 public:
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the LuaHost creates (idempotent).
  static void Install();
};

}  // namespace hm
