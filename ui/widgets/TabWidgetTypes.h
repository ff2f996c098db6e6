#pragma once
// The tab buttons and tab groups: their prefab types and their Lua classes.
//
// Prefab types and keys:
//   "QF_TabButton": "m_iID", "m_kTabGroup" (path of a node with a tab group), "m_kButton",
//     "m_kPointerNode" (paths), "m_kObjectConfigList" ([{"m_kNode": path, "m_eEnableState"}]),
//     "m_kTextConfigList" ([{"m_kText": path of a rich text, "m_eEnableState", "m_bColorChange",
//     "m_kNormal_Color", "m_kSelect_Color"}]), "m_kImageConfigList" ([{"m_kImage": path,
//     "m_eEnableState", "m_bSpriteChange", "m_kNormal_SpriteInfo", "m_kSelect_SpriteInfo"
//     ({"m_kAtlas", "m_kSprite"}), "m_bColorChange", "m_kNormal_Color", "m_kSelect_Color"}]);
//     enable states by id or name: ALWAYS_ENABLE, SELECT_ENABLE, SELECT_DISABLE
//   "QF_TabButton_Animation": the QF_TabButton keys, "m_kTransformConfigList" ([{"m_kTargetNode":
//     path, "m_kDisplacementConfig", "m_kRotateConfig", "m_kScaleConfig": {"m_bUnlock",
//     "m_kNormal", "m_kSelect" (3-vectors), "m_bUseTween", "m_kTweenConfig": {"m_fDuration",
//     "m_fDelay", "m_eEase" (a name of pf::Easing::kNames or its index; another value is
//     logged and keeps the curve)}}}])
//   "QF_TabGroup": "m_kTabButtonList" (paths), "m_bDefault", "m_fTimeInterval" (clamped into
//     0 .. 3), "m_iDefaultID", "bManualReset"
//   "QF_TabGroup_MultipleChoice": the group keys but the last two, "m_kDefaultIDList" (ints)
namespace pf {
class LuaState;
}

namespace hm {

class TabWidgetTypes {
 public:
  static void Register();
  // CS.QF_TabButton (ID, Button, TabGroup, PointerNode, RegisterLuaClick, UnregisterLuaClick,
  // OnSelect(bSelect) or OnSelect(cur, last)), CS.QF_TabButton_Animation, CS.QF_TabGroupBase
  // (UseDefault, TimeInterval, LegalSelect, SetTableSelect, IsTabButtonSelect, Reset),
  // CS.QF_TabGroup (DefaultID, CurSelectID, bManualReset), CS.QF_TabGroup_MultipleChoice
  // (CurSelectIDList, AddMultipleDefaultID, ClearDefaultIDList) and the enumerations. The
  // config lists and the button list stay hidden.
  static void RegisterLua(pf::LuaState& state);
};

}  // namespace hm
