/*
 * Registers the prefab fields of the canvas widgets and starts the Lua and toolkit registrations.
 * The first call runs RegisterAll, which sets up the platform types before the widgets that
 * inherit from them, then lists each widget under its prefab name. Fields with simple types are
 * read by the framework, while colours stored as Color32, lists of structs and function ids go
 * through the readers at the top. These readers share one contract: they return false on bad input
 * and write to out just on success.
 */
#include "ui/widgets/WidgetTypes.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentFields.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/timeline/TimelineTypes.h"
#include "platform/tween/TweenAnimation.h"
#include "ui/widgets/ActionIcon.h"
#include "ui/widgets/AutoAdaptRec.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/GfxAssetLoader.h"
#include "ui/widgets/GfxUICanvasHelper.h"
#include "ui/widgets/HitHUD.h"
#include "ui/widgets/HpBarSplit.h"
#include "ui/widgets/LongPress.h"
#include "ui/widgets/MouseEffect.h"
#include "ui/widgets/NumberRedPointFormat.h"
#include "ui/widgets/QFGridLayoutGroup.h"
#include "ui/widgets/QF_ButtonUtil.h"
#include "ui/widgets/QF_EmptyRaycast.h"
#include "ui/widgets/QF_ImageAlphaThreshold.h"
#include "ui/widgets/QF_LuaButton.h"
#include "ui/widgets/QF_LuaEventTrigger.h"
#include "ui/widgets/QF_SystemLocked.h"
#include "ui/widgets/QF_UIEventTriggerExtension.h"
#include "ui/widgets/RT_SwitchTroops_TroopSlot.h"
#include "ui/widgets/RT_Troops3D_HeroSlot.h"
#include "ui/widgets/RaycastChecker.h"
#include "ui/widgets/RichTextLink.h"
#include "ui/widgets/SkillTips.h"
#include "ui/widgets/SliderColor.h"
#include "ui/widgets/TabWidgetTypes.h"
#include "ui/widgets/TextSizeFilter.h"
#include "ui/widgets/TipsNode.h"
#include "ui/widgets/TutorialTarget.h"
#include "ui/widgets/ToolkitWidgetTypes.h"
#include "ui/widgets/UIBtnScaleEffect.h"
#include "ui/widgets/UICanvasScaler.h"
#include "ui/widgets/UISoundHelper.h"
#include "ui/widgets/UIParticleAssetLoader.h"
#include "ui/widgets/UITimeLine.h"
#include "ui/widgets/ValueWidgetTypes.h"
#include "ui/widgets/WidgetLuaExport.h"

namespace hm {
namespace {

using Json = nlohmann::json;
using pf::ComponentFields;

// The framework reads a pf::Color, so the value is read in that form and converted; on failure out
// keeps the default the component gave it.
bool ReadColor32(pf::Color32& out, const Json& v) {
  pf::Color c;
  if (!ComponentFields::Read(v, c)) return false;
  out = pf::Color32(c);
  return true;
}

bool ReadPlayables(std::vector<UITimeLine::Playable>& out, const Json& v) {
  if (!v.is_array()) return false;
  std::vector<UITimeLine::Playable> list;
  for (const Json& item : v) {
    if (!item.is_object()) return false;
    UITimeLine::Playable p;
    // The name is optional: without the key it stays empty and the entry is still kept. A key that
    // is present but unreadable rejects the whole list.
    if (auto n = item.find("name"); n != item.end() && !ComponentFields::Read(*n, p.name)) return false;
    // A missing or non-string asset, such as null, leaves the pointer null and the entry is
    // accepted. A string that fails to load is an error: in [{"name": "a"}, {"name": "b",
    // "timeLineAsset": key}], a failed load of key returns false and "a" is not stored either.
    if (auto a = item.find("timeLineAsset"); a != item.end() && a->is_string()) {
      p.timeLineAsset = pf::TimelineAsset::Load(a->get<std::string>());
      if (!p.timeLineAsset) return false;
    }
    list.push_back(std::move(p));
  }
  // Reached once the full list has been read, so callers never see a partly filled one.
  out = std::move(list);
  return true;
}

// [{"m_kUIComp": path, "m_kEnable": colour, "m_kOnPress": colour, "m_kDisable": colour}, ...]
bool ReadButtonConfigs(std::vector<QF_ButtonUtil::UIConfig>& out, const Json& v, const pf::PrefabContext& ctx) {
  if (!v.is_array()) return false;
  // This reader serves the raw image, image and text lists of QF_ButtonUtil alike, so a change to
  // the entry format affects all three.
  std::vector<QF_ButtonUtil::UIConfig> list;
  for (const Json& item : v) {
    if (!item.is_object()) return false;
    QF_ButtonUtil::UIConfig c;
    // The component reference is given as a path and needs the prefab context to be resolved; the
    // colours below are plain values and do without it. Any key may be absent and then keeps the
    // UIConfig default, so {"m_kEnable": colour} sets that one colour, but one unreadable value
    // rejects the list.
    if (auto g = item.find("m_kUIComp"); g != item.end() && !ComponentFields::Read(*g, c.m_kUIComp, ctx)) return false;
    if (auto e = item.find("m_kEnable"); e != item.end() && !ComponentFields::Read(*e, c.m_kEnable)) return false;
    if (auto p = item.find("m_kOnPress"); p != item.end() && !ComponentFields::Read(*p, c.m_kOnPress)) return false;
    if (auto d = item.find("m_kDisable"); d != item.end() && !ComponentFields::Read(*d, c.m_kDisable)) return false;
    list.push_back(std::move(c));
  }
  out = std::move(list);
  return true;
}

// A function by id or by name.
bool ReadFuncType(FuncType& out, const Json& v) {
  // Functions outside this table are refused, whether given by name or by id, so a prefab that
  // needs another one requires a new row here.
  static constexpr std::pair<const char*, FuncType> kNames[] = {
      {"BATTLE_REPORT", FuncType::BATTLE_REPORT},
      {"RECRUIT", FuncType::RECRUIT},
      {"TASK", FuncType::TASK},
      {"CHAT", FuncType::CHAT},
      {"HIDE_BEFORE_CONTINUE_TUTORIAL", FuncType::HIDE_BEFORE_CONTINUE_TUTORIAL}};
  for (const auto& [name, value] : kNames) {
    // Names must match exactly, including case, and an id written as a string does not match. The
    // number is compared as int64_t without narrowing, so 4294967296 plus an id is not mistaken
    // for that id. A floating-point number such as 1.0 is not an integer to the JSON library and
    // is refused.
    if ((v.is_string() && v.get_ref<const std::string&>() == name) ||
        (v.is_number_integer() && v.get<int64_t>() == static_cast<int>(value))) {
      out = value;
      return true;
    }
  }
  return false;
}

// Registers the prefab fields of the button, trigger, sound and tutorial components. It must run
// after CanvasTypes::Register, because two of the types inherit the fields of "Button" and
// "Graphic".
void RegisterButtonFamily() {
  // Shared by QF_LuaButton and UISoundHelper, so both accept the same sound names. The list
  // carries names without values, so its order has to follow the enumerators of ClickSoundType.
  const pf::EnumNames clickSoundTypes({"CST_COMMON_OVERVIEW", "CST_COMMON_BRANCH", "CST_COMMON_EXPAND",
                                       "CST_COMMON_CLICK", "CST_COMMON_CHECK", "CST_WORLD_MAP", "MAX_COUNT"});
  using ButtonUtil = QF_ButtonUtil;
  // The status names rely on position in the same way, so a status inserted into the middle of
  // ButtonStatus has to be inserted at the same place here.
  ComponentFields::Register<ButtonUtil>("QF_ButtonUtil")
      .Field("m_eDefautStatus", &ButtonUtil::m_eDefautStatus,
             pf::EnumNames({"ST_NONE", "ST_ENABLE", "ST_ON_PRESS", "ST_DISABLE"}))
      .Field("m_kRawImageList", &ButtonUtil::m_kRawImageList, ReadButtonConfigs)
      .Field("m_kImageList", &ButtonUtil::m_kImageList, ReadButtonConfigs)
      .Field("m_kTextList", &ButtonUtil::m_kTextList, ReadButtonConfigs);
  // Inherit brings in the field set registered as "Button", and the lines below add to it. The
  // sound path's key is m_kSoundAssetPath, unlike the SoundAssetPath property that Lua uses.
  ComponentFields::Register<QF_LuaButton>("QF_LuaButton")
      .Inherit("Button")
      .Field("m_bRestrictContinuousClick", &QF_LuaButton::m_bRestrictContinuousClick)
      .Field("m_fClickInterval", &QF_LuaButton::m_fClickInterval)
      .Field("m_fLongPressTimeInterval", &QF_LuaButton::m_fLongPressTimeInterval)
      .Field("m_bClickSound", &QF_LuaButton::m_bClickSound)
      .Field("m_eClickSoundType", &QF_LuaButton::m_eClickSoundType, clickSoundTypes)
      .Field("m_kSoundAssetPath", &QF_LuaButton::m_kSoundAssetPath)
      .Field("m_bClickScale", &QF_LuaButton::m_bClickScale)
      .Field("m_kScaleNode", &QF_LuaButton::m_kScaleNode)
      .Field("_downDuration", &QF_LuaButton::_downDuration)
      .Field("_upDuration", &QF_LuaButton::_upDuration)
      .Field("pointerScale", &QF_LuaButton::pointerScale);
  ComponentFields::Register<QF_LuaEventTrigger>("QF_LuaEventTrigger")
      .Field("m_fLongPressTimeInterval", &QF_LuaEventTrigger::m_fLongPressTimeInterval);
  ComponentFields::Register<QF_UIEventTriggerExtension>("QF_UIEventTriggerExtension")
      .Field("m_LongPressUpdateTriggerInterval", &QF_UIEventTriggerExtension::m_LongPressUpdateTriggerInterval);
  ComponentFields::Register<UISoundHelper>("UISoundHelper")
      .Field("m_eClickSoundType", &UISoundHelper::m_eClickSoundType, clickSoundTypes)
      .Field("m_kSoundAssetPath", &UISoundHelper::m_kSoundAssetPath);
  // Adds no field of its own; a prefab can set just what "Graphic" offers.
  ComponentFields::Register<QF_EmptyRaycast>("QF_EmptyRaycast").Inherit("Graphic");
  ComponentFields::Register<QF_ImageAlphaThreshold>("QF_ImageAlphaThreshold")
      .Field("m_kImage", &QF_ImageAlphaThreshold::m_kImage)
      .Field("m_fAlphaThreshold", &QF_ImageAlphaThreshold::m_fAlphaThreshold);
  // m_eSystemType goes through ReadFuncType, so prefabs may give either the function's name or its
  // id.
  ComponentFields::Register<QF_SystemLocked>("QF_SystemLocked")
      .Field("m_kNode", &QF_SystemLocked::m_kNode)
      .Field("m_eSystemType", &QF_SystemLocked::m_eSystemType, ReadFuncType);
  ComponentFields::Register<TutorialTarget>("TutorialTarget")
      .Field("m_kKeyName", &TutorialTarget::m_kKeyName)
      .Field("m_kTargetType", &TutorialTarget::m_kTargetType);
  ComponentFields::Register<LongPress>("LongPress")
      .Field("m_kRoot", &LongPress::m_kRoot)
      .Field("m_kSlotList", &LongPress::m_kSlotList);
}

// Fills the field table for the whole widget set. The platform types come first; among the widgets
// themselves the order matters just where one inherits another's fields.
void RegisterAll() {
  pf::CanvasTypes::Register();  // the base types' fields first
  pf::TimelineTypes::Register();  // the director UITimeLine drives
  pf::TweenAnimation::RegisterType();
  TabWidgetTypes::Register();
  // Registered without fields so that the name is still known as a component type. Draggable,
  // RichTextLink, RaycastChecker and SkillTips below are listed for the same reason.
  ComponentFields::Register<UICanvasScaler>("UICanvasScaler");
  // The keys mirror the member names one to one. color32 is the one field with a custom reader,
  // since it is stored as a Color32.
  ComponentFields::Register<HpBarSplit>("HpBarSplit")
      .Inherit("Graphic")
      .Field("hp", &HpBarSplit::hp)
      .Field("interval", &HpBarSplit::interval)
      .Field("intervalSmall", &HpBarSplit::intervalSmall)
      .Field("intervalLineRatio", &HpBarSplit::intervalLineRatio)
      .Field("intervalSmallLineRatio", &HpBarSplit::intervalSmallLineRatio)
      .Field("intervalLineWidth", &HpBarSplit::intervalLineWidth)
      .Field("intervalSmallLineWidth", &HpBarSplit::intervalSmallLineWidth)
      .Field("offsetX", &HpBarSplit::offsetX)
      .Field("offsetY", &HpBarSplit::offsetY)
      .Field("maskValue", &HpBarSplit::maskValue)
      .Field("color32", &HpBarSplit::color32, ReadColor32);
  ComponentFields::Register<TextSizeFilter>("TextSizeFilter")
      .Field("m_target", &TextSizeFilter::m_target)
      .Field("Left", &TextSizeFilter::Left)
      .Field("Right", &TextSizeFilter::Right)
      .Field("Top", &TextSizeFilter::Top)
      .Field("Bottom", &TextSizeFilter::Bottom)
      .Field("Limit", &TextSizeFilter::Limit);
  ComponentFields::Register<NumberRedPointFormat>("NumberRedPointFormat")
      .Field("bg", &NumberRedPointFormat::bg)
      .Field("numTxt", &NumberRedPointFormat::numTxt)
      .Field("extraTxtRightMargin", &NumberRedPointFormat::extraTxtRightMargin)
      .Field("fontSize", &NumberRedPointFormat::fontSize)
      .Field("fontColorStr", &NumberRedPointFormat::fontColorStr);
  ComponentFields::Register<UIBtnScaleEffect>("UIBtnScaleEffect")
      .Field("m_kTarget", &UIBtnScaleEffect::m_kTarget)
      .Field("_downDuration", &UIBtnScaleEffect::_downDuration)
      .Field("_upDuration", &UIBtnScaleEffect::_upDuration)
      .Field("pointerScale", &UIBtnScaleEffect::pointerScale);
  // Takes the cell, spacing and other settings registered for "GridLayoutGroup" and adds the
  // single AutoCellSize switch.
  ComponentFields::Register<QFGridLayoutGroup>("QFGridLayoutGroup")
      .Inherit("GridLayoutGroup")
      .Field("AutoCellSize", &QFGridLayoutGroup::AutoCellSize);
  ComponentFields::Register<AutoAdaptRec>("AutoAdaptRec").Field("AdaptRate", &AutoAdaptRec::AdaptRate);
  ComponentFields::Register<TipsNode>("TipsNode")
      .Field("m_offset", &TipsNode::m_offset)
      .Field("link", &TipsNode::link);
  ComponentFields::Register<ActionIcon>("ActionIcon").Field("link", &ActionIcon::link);
  ComponentFields::Register<HitHUD>("HitHUD").Field("duration", &HitHUD::duration);
  ComponentFields::Register<SliderColor>("SliderColor")
      .Field("slider", &SliderColor::slider)
      .Field("fill", &SliderColor::fill);
  ComponentFields::Register<Draggable>("Draggable");
  ComponentFields::Register<RichTextLink>("RichTextLink");
  ComponentFields::Register<RT_SwitchTroops_TroopSlot>("RT_SwitchTroops_TroopSlot")
      .Field("m_iTroopIndex", &RT_SwitchTroops_TroopSlot::m_iTroopIndex)
      .Field("m_iHeroSlotIndex", &RT_SwitchTroops_TroopSlot::m_iHeroSlotIndex);
  ComponentFields::Register<RT_Troops3D_HeroSlot>("RT_Troops3D_HeroSlot")
      .Field("m_iSlotIndex", &RT_Troops3D_HeroSlot::m_iSlotIndex);
  // ReadPlayables loads the timeline assets while the prefab is being read, so playables already
  // holds them when Start maps them by name.
  ComponentFields::Register<UITimeLine>("UITimeLine").Field("playables", &UITimeLine::playables, ReadPlayables);
  ComponentFields::Register<RaycastChecker>("RaycastChecker");
  ComponentFields::Register<SkillTips>("SkillTips");
  RegisterButtonFamily();
  ComponentFields::Register<MouseEffect>("MouseEffect")
      .Field("m_kMouseEffectAssetPath", &MouseEffect::m_kMouseEffectAssetPath);
  ComponentFields::Register<GfxAssetLoader>("GfxAssetLoader")
      .Field("assetPath", &GfxAssetLoader::assetPath)
      .Field("orderInLayer", &GfxAssetLoader::orderInLayer)
      .Field("isUnregisterOnDisable", &GfxAssetLoader::isUnregisterOnDisable);
  ComponentFields::Register<GfxUICanvasHelper>("GfxUICanvasHelper")
      .Field("sortingOrder", &GfxUICanvasHelper::sortingOrder)
      .Field("canRay", &GfxUICanvasHelper::canRay);
  ComponentFields::Register<UIParticleAssetLoader>("UIParticleAssetLoader")
      .Field("assetPath", &UIParticleAssetLoader::assetPath);
}

}  // namespace

// Entry point for the widget types of this folder. After the guarded field registration it calls
// the Lua export and the value and toolkit widget registrations on each call; ValueWidgetTypes
// guards its own field table in the same way.
void WidgetTypes::Register() {
  // Initialising a local static is thread-safe, so a second thread waits here until RegisterAll
  // has finished. Nothing called from RegisterAll may call back into this function, because
  // re-entering the initialisation is undefined behaviour.
  static const bool once = (RegisterAll(), true);
  (void)once;
  WidgetLuaExport::Install();
  ValueWidgetTypes::Register();
  ToolkitWidgetTypes::Register();
}

}  // namespace hm
