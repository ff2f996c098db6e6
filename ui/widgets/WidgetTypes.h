#pragma once
// Registers the canvas widgets of this library with the prefab loader (their type names and
// serialised fields, with the canvas types, the timeline director and the tween animation
// component they use) and installs their Lua exports, once.
//
// Prefab types and keys:
//   "UICanvasScaler", "SkillTips", "RaycastChecker", "RichTextLink": none
//   "HpBarSplit": the Graphic keys, "hp", "interval", "intervalSmall", "intervalLineRatio",
//     "intervalSmallLineRatio", "intervalLineWidth", "intervalSmallLineWidth", "offsetX",
//     "offsetY", "maskValue", "color32" (a colour)
//   "TextSizeFilter": "m_target" (path), "Left", "Right", "Top", "Bottom", "Limit"
//   "NumberRedPointFormat": "bg", "numTxt" (paths), "extraTxtRightMargin", "fontSize",
//     "fontColorStr"
//   "UIBtnScaleEffect": "m_kTarget" (path), "_downDuration", "_upDuration", "pointerScale"
//   "QFGridLayoutGroup": the GridLayoutGroup keys, "AutoCellSize"
//   "AutoAdaptRec": "AdaptRate"
//   "TipsNode": "m_offset", "link" (path); "ActionIcon": "link"; "HitHUD": "duration"
//   "SliderColor": "slider", "fill" (paths)
//   "Draggable"; "RT_SwitchTroops_TroopSlot": "m_iTroopIndex", "m_iHeroSlotIndex";
//   "RT_Troops3D_HeroSlot": "m_iSlotIndex"; "UITimeLine": see UITimeLine.h
//   "QF_ButtonUtil": "m_eDefautStatus" (ST_NONE, ST_ENABLE, ST_ON_PRESS, ST_DISABLE),
//     "m_kRawImageList", "m_kImageList", "m_kTextList" (lists of {"m_kUIComp": path of a
//     graphic, "m_kEnable", "m_kOnPress", "m_kDisable": colours})
//   "QF_LuaButton": the Button keys, "m_bRestrictContinuousClick", "m_fClickInterval",
//     "m_fLongPressTimeInterval", "m_bClickSound", "m_eClickSoundType" (CST_COMMON_OVERVIEW ..
//     MAX_COUNT), "m_kSoundAssetPath", "m_bClickScale", "m_kScaleNode" (path), "_downDuration",
//     "_upDuration", "pointerScale"
//   "QF_LuaEventTrigger": "m_fLongPressTimeInterval"; "QF_UIEventTriggerExtension":
//     "m_LongPressUpdateTriggerInterval"; "UISoundHelper": "m_eClickSoundType",
//     "m_kSoundAssetPath"; "QF_EmptyRaycast": the Graphic keys; "QF_ImageAlphaThreshold":
//     "m_kImage" (path), "m_fAlphaThreshold"; "QF_SystemLocked": "m_kNode" (path),
//     "m_eSystemType" (id or name: BATTLE_REPORT, RECRUIT, TASK, CHAT,
//     HIDE_BEFORE_CONTINUE_TUTORIAL); "TutorialTarget": "m_kKeyName", "m_kTargetType";
//     "LongPress": "m_kRoot" (path), "m_kSlotList" (paths)
//   "MouseEffect", "GfxAssetLoader", "GfxUICanvasHelper", "UIParticleAssetLoader": see their
//     headers
// It also registers the tab family (TabWidgetTypes) and the retained-mode controls
// (ToolkitWidgetTypes).
namespace hm {

class WidgetTypes {
 public:
  static void Register();
};

}  // namespace hm
