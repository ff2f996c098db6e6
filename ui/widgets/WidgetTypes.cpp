#include "ui/widgets/WidgetTypes.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentFields.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/timeline/TimelineTypes.h"
#include "platform/tween/TweenAnimation.h"
#include "ui/widgets/ActionIcon.h"
#include "ui/widgets/AutoAdaptRec.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/HitHUD.h"
#include "ui/widgets/HpBarSplit.h"
#include "ui/widgets/NumberRedPointFormat.h"
#include "ui/widgets/QFGridLayoutGroup.h"
#include "ui/widgets/RT_SwitchTroops_TroopSlot.h"
#include "ui/widgets/RT_Troops3D_HeroSlot.h"
#include "ui/widgets/RaycastChecker.h"
#include "ui/widgets/RichTextLink.h"
#include "ui/widgets/SkillTips.h"
#include "ui/widgets/SliderColor.h"
#include "ui/widgets/TextSizeFilter.h"
#include "ui/widgets/TipsNode.h"
#include "ui/widgets/ToolkitWidgetTypes.h"
#include "ui/widgets/UIBtnScaleEffect.h"
#include "ui/widgets/UICanvasScaler.h"
#include "ui/widgets/UITimeLine.h"
#include "ui/widgets/WidgetLuaExport.h"

namespace hm {
namespace {

using Json = nlohmann::json;
using pf::ComponentFields;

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
    if (auto n = item.find("name"); n != item.end() && !ComponentFields::Read(*n, p.name)) return false;
    if (auto a = item.find("timeLineAsset"); a != item.end() && a->is_string()) {
      p.timeLineAsset = pf::TimelineAsset::Load(a->get<std::string>());
      if (!p.timeLineAsset) return false;
    }
    list.push_back(std::move(p));
  }
  out = std::move(list);
  return true;
}

void RegisterAll() {
  pf::CanvasTypes::Register();  // the base types' fields first
  pf::TimelineTypes::Register();  // the director UITimeLine drives
  pf::TweenAnimation::RegisterType();
  ComponentFields::Register<UICanvasScaler>("UICanvasScaler");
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
  ComponentFields::Register<UITimeLine>("UITimeLine").Field("playables", &UITimeLine::playables, ReadPlayables);
  ComponentFields::Register<RaycastChecker>("RaycastChecker");
  ComponentFields::Register<SkillTips>("SkillTips");
}

}  // namespace

void WidgetTypes::Register() {
  static const bool once = (RegisterAll(), true);
  (void)once;
  WidgetLuaExport::Install();
  ToolkitWidgetTypes::Register();
}

}  // namespace hm
