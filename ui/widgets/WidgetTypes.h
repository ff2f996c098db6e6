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
// It also registers the retained-mode controls (ToolkitWidgetTypes).
namespace hm {

class WidgetTypes {
 public:
  static void Register();
};

}  // namespace hm
