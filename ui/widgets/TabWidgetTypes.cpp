/*
 * Describes the tab buttons and groups twice: Register maps prefab fields to members, and
 * RegisterLua opens the classes to scripts. Prefab JSON runs down through nested readers, where
 * ListOf walks arrays, Keys walks objects and the Read functions match key names and leave plain
 * values to ComponentFields::Read. A reader returns false to refuse a value, and that refusal
 * passes up through its callers, while keys that a reader does not know count as read.
 */
#include "ui/widgets/TabWidgetTypes.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaClass.h"
#include "ui/widgets/QF_TabButton.h"
#include "ui/widgets/QF_TabButton_Animation.h"
#include "ui/widgets/QF_TabGroup.h"
#include "ui/widgets/QF_TabGroupBase.h"
#include "ui/widgets/QF_TabGroup_MultipleChoice.h"

namespace hm {
namespace {

using Json = nlohmann::json;
using pf::ComponentFields;
using Tab = QF_TabButton;
using Anim = QF_TabButton_Animation;

// Reads the keys present in an object; false when the value is no object or a key is refused.
template <typename Fn>
bool Keys(const Json& v, Fn&& fn) {
  if (!v.is_object()) return false;
  // Stops at the first refusal. Members read before it keep their new values, since nothing is
  // rolled back here.
  for (auto it = v.begin(); it != v.end(); ++it)
    if (!fn(it.key(), it.value())) return false;
  return true;
}

// Builds the list aside and moves it into out only at the end, so one refused item leaves the old
// list whole. An empty array is accepted and empties the list.
template <typename T, typename Fn>
bool ListOf(std::vector<T>& out, const Json& v, Fn&& item) {
  if (!v.is_array()) return false;
  std::vector<T> list;
  for (const Json& j : v) {
    // Each item starts as a new T, so keys absent from the JSON keep what its construction gave
    // them.
    T t;
    if (!item(t, j)) return false;
    list.push_back(std::move(t));
  }
  out = std::move(list);
  return true;
}

// A state refused here fails the whole config list it belongs to, unlike an unknown ease, which is
// only logged.
bool ReadEnableState(Tab::EnableState& out, const Json& v) {
  return pf::EnumNames({"ALWAYS_ENABLE", "SELECT_ENABLE", "SELECT_DISABLE"})(out, v);
}

// Fills the given info in place, so an absent key leaves that member as it was.
bool ReadSpriteInfo(Tab::SpriteInfo& out, const Json& v) {
  return Keys(v, [&](const std::string& k, const Json& j) {
    if (k == "m_kAtlas") return ComponentFields::Read(j, out.m_kAtlas);
    if (k == "m_kSprite") return ComponentFields::Read(j, out.m_kSprite);
    // Accepting other keys lets an object carry extra entries without failing its whole list.
    return true;
  });
}

// Only the node needs the prefab context; the state is read from the value alone.
bool ReadObjectConfigs(std::vector<Tab::ObjectConfig>& out, const Json& v, const pf::PrefabContext& ctx) {
  return ListOf(out, v, [&](Tab::ObjectConfig& c, const Json& item) {
    return Keys(item, [&](const std::string& k, const Json& j) {
      if (k == "m_kNode") return ComponentFields::Read(j, c.m_kNode, ctx);
      if (k == "m_eEnableState") return ReadEnableState(c.m_eEnableState, j);
      return true;
    });
  });
}

// Each key is taken by itself: the two colours are read even where m_bColorChange is false, so the
// result does not depend on the order of the keys.
bool ReadTextConfigs(std::vector<Tab::TextConfig>& out, const Json& v, const pf::PrefabContext& ctx) {
  return ListOf(out, v, [&](Tab::TextConfig& c, const Json& item) {
    return Keys(item, [&](const std::string& k, const Json& j) {
      if (k == "m_kText") return ComponentFields::Read(j, c.m_kText, ctx);
      if (k == "m_eEnableState") return ReadEnableState(c.m_eEnableState, j);
      if (k == "m_bColorChange") return ComponentFields::Read(j, c.m_bColorChange);
      if (k == "m_kNormal_Color") return ComponentFields::Read(j, c.m_kNormal_Color);
      if (k == "m_kSelect_Color") return ComponentFields::Read(j, c.m_kSelect_Color);
      return true;
    });
  });
}

// The sprite infos are objects of their own and go through Keys a second time. A refused atlas or
// sprite therefore travels up two levels and fails the whole image list.
bool ReadImageConfigs(std::vector<Tab::ImageConfig>& out, const Json& v, const pf::PrefabContext& ctx) {
  return ListOf(out, v, [&](Tab::ImageConfig& c, const Json& item) {
    return Keys(item, [&](const std::string& k, const Json& j) {
      if (k == "m_kImage") return ComponentFields::Read(j, c.m_kImage, ctx);
      if (k == "m_eEnableState") return ReadEnableState(c.m_eEnableState, j);
      if (k == "m_bSpriteChange") return ComponentFields::Read(j, c.m_bSpriteChange);
      if (k == "m_kNormal_SpriteInfo") return ReadSpriteInfo(c.m_kNormal_SpriteInfo, j);
      if (k == "m_kSelect_SpriteInfo") return ReadSpriteInfo(c.m_kSelect_SpriteInfo, j);
      if (k == "m_bColorChange") return ComponentFields::Read(j, c.m_bColorChange);
      if (k == "m_kNormal_Color") return ComponentFields::Read(j, c.m_kNormal_Color);
      if (k == "m_kSelect_Color") return ComponentFields::Read(j, c.m_kSelect_Color);
      return true;
    });
  });
}

// A curve by its name (or its index) among the tween facility's. Another value is logged and
// leaves the curve as it was, so that the rest of the config still loads.
bool ReadEase(pf::Ease& out, const Json& v) {
  const auto& names = pf::Easing::kNames;
  if (v.is_string()) {
    // The match is exact, including upper and lower case.
    auto it = std::find_if(names.begin(), names.end(), [&](const char* n) { return v.get_ref<const std::string&>() == n; });
    if (it != names.end()) {
      // The position in kNames is taken as the enum value, so the names have to stand in the order
      // of pf::Ease.
      out = static_cast<pf::Ease>(it - names.begin());
      return true;
    }
  } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < static_cast<int64_t>(names.size())) {
    // Indices count from 0 and stay below the number of names. A value of -1, or a floating-point
    // 1.0, goes to the warning instead.
    out = static_cast<pf::Ease>(v.get<int64_t>());
    return true;
  }
  // The kept curve is used as an index for the message, so out has to hold a valid curve before
  // the call.
  pf::Log::Warning(pf::Cat("[PrefabLoader] Unknown ease ", v.dump(), " of QF_TabButton_Animation; ",
                           names[static_cast<int>(out)], " kept"));
  return true;
}

// A refused duration or delay fails the config, while ReadEase accepts every value, so a wrong
// curve name costs only the curve.
bool ReadTweenConfig(Anim::TweenConfig& out, const Json& v) {
  return Keys(v, [&](const std::string& k, const Json& j) {
    if (k == "m_fDuration") return ComponentFields::Read(j, out.m_fDuration);
    if (k == "m_fDelay") return ComponentFields::Read(j, out.m_fDelay);
    if (k == "m_eEase") return ReadEase(out.m_eEase, j);
    return true;
  });
}

// Displacement, rotation and scale share this one layout, so a key added here is read for all
// three.
bool ReadConfig(Anim::Config& out, const Json& v) {
  return Keys(v, [&](const std::string& k, const Json& j) {
    if (k == "m_bUnlock") return ComponentFields::Read(j, out.m_bUnlock);
    if (k == "m_kNormal") return ComponentFields::Read(j, out.m_kNormal);
    if (k == "m_kSelect") return ComponentFields::Read(j, out.m_kSelect);
    if (k == "m_bUseTween") return ComponentFields::Read(j, out.m_bUseTween);
    if (k == "m_kTweenConfig") return ReadTweenConfig(out.m_kTweenConfig, j);
    return true;
  });
}

// The three parts are optional and independent; a part without a key keeps the state it had in the
// new item.
bool ReadTransformConfigs(std::vector<Anim::TransformConfig>& out, const Json& v, const pf::PrefabContext& ctx) {
  return ListOf(out, v, [&](Anim::TransformConfig& c, const Json& item) {
    return Keys(item, [&](const std::string& k, const Json& j) {
      if (k == "m_kTargetNode") return ComponentFields::Read(j, c.m_kTargetNode, ctx);
      if (k == "m_kDisplacementConfig") return ReadConfig(c.m_kDisplacementConfig, j);
      if (k == "m_kRotateConfig") return ReadConfig(c.m_kRotateConfig, j);
      if (k == "m_kScaleConfig") return ReadConfig(c.m_kScaleConfig, j);
      return true;
    });
  });
}

// Reads into a local first, so a refused value leaves the interval alone. Numbers out of range are
// clamped, not refused: 5 becomes 3 and -1 becomes 0.
bool ReadTimeInterval(float& out, const Json& v) {
  float f = 0;
  if (!ComponentFields::Read(v, f)) return false;
  out = std::clamp(f, 0.f, 3.f);
  return true;
}

// Registers the fields that both groups inherit and returns the builder, so that the caller can
// chain its own fields. G has to derive from QF_TabGroupBase, because the casts turn pointers to
// base members into pointers to members of G.
template <typename G>
ComponentFields::Builder<G> GroupFields(std::string_view type) {
  using Base = QF_TabGroupBase;
  auto b = ComponentFields::Register<G>(type);
  // The interval has its own reader to get the clamp. Code that writes m_fTimeInterval directly
  // bypasses it.
  b.Field("m_kTabButtonList", static_cast<std::vector<pf::Ref<QF_TabButton>> G::*>(&Base::m_kTabButtonList))
      .Field("m_bDefault", static_cast<bool G::*>(&Base::m_bDefault))
      .Field("m_fTimeInterval", static_cast<float G::*>(&Base::m_fTimeInterval), ReadTimeInterval);
  return b;
}

// Adds to the caller's builder by reference. B may be the tab button itself or a class derived
// from it, which the member pointer casts allow for.
template <typename B>
void TabButtonFields(ComponentFields::Builder<B>& b) {
  b.Field("m_iID", static_cast<int B::*>(&Tab::m_iID))
      .Field("m_kTabGroup", static_cast<pf::Ref<QF_TabGroupBase> B::*>(&Tab::m_kTabGroup))
      .Field("m_kButton", static_cast<pf::Ref<pf::Button> B::*>(&Tab::m_kButton))
      .Field("m_kPointerNode", static_cast<pf::Ref<pf::Node> B::*>(&Tab::m_kPointerNode))
      .Field("m_kObjectConfigList", static_cast<std::vector<Tab::ObjectConfig> B::*>(&Tab::m_kObjectConfigList),
             ReadObjectConfigs)
      .Field("m_kTextConfigList", static_cast<std::vector<Tab::TextConfig> B::*>(&Tab::m_kTextConfigList),
             ReadTextConfigs)
      .Field("m_kImageConfigList", static_cast<std::vector<Tab::ImageConfig> B::*>(&Tab::m_kImageConfigList),
             ReadImageConfigs);
}

}  // namespace

void TabWidgetTypes::Register() {
  auto tab = ComponentFields::Register<Tab>("QF_TabButton");
  TabButtonFields(tab);
  // Only the transform list is added here; the button fields come through Inherit, whose string
  // has to equal the name registered above.
  ComponentFields::Register<Anim>("QF_TabButton_Animation")
      .Inherit("QF_TabButton")
      .Field("m_kTransformConfigList", &Anim::m_kTransformConfigList, ReadTransformConfigs);
  GroupFields<QF_TabGroup>("QF_TabGroup")
      .Field("m_iDefaultID", &QF_TabGroup::m_iDefaultID)
      .Field("bManualReset", &QF_TabGroup::bManualReset);
  GroupFields<QF_TabGroup_MultipleChoice>("QF_TabGroup_MultipleChoice")
      .Field("m_kDefaultIDList", &QF_TabGroup_MultipleChoice::m_kDefaultIDList);
}

// Classes are registered base first: the button before its animated form, and the group base
// before the two groups. Properties given only a getter have no setter for scripts to use.
void TabWidgetTypes::RegisterLua(pf::LuaState& state) {
  pf::LuaClass<Tab, pf::Component>(state, "QF_TabButton")
      .Property("ID", [](Tab* t) { return t->ID(); }, [](Tab* t, int v) { t->SetID(v); })
      .Property("Button", [](Tab* t) { return t->Button(); })
      .Property("TabGroup", [](Tab* t) { return t->TabGroup(); })
      .Property("PointerNode", [](Tab* t) { return t->PointerNode(); })
      .Method("RegisterLuaClick",
              [](Tab* t, pf::LuaFunction fn, pf::LuaVarArgs a) { t->RegisterLuaClick(std::move(fn), std::move(a)); })
      .Method("UnregisterLuaClick", [](Tab* t) { t->UnregisterLuaClick(); })
      // OnSelect(bSelect) or OnSelect(iCurSelectID, iLastSelectID).
      .Method("OnSelect", [](Tab* t, pf::LuaVarArgs a) {
        // Two numbers choose the form with IDs: OnSelect(3, 1) passes 3 as current and 1 as last.
        // Otherwise the first value is taken as a boolean, so OnSelect(true, 5) means
        // OnSelect(true), and a call without arguments does nothing. A number that ToInteger
        // cannot convert counts as 0.
        if (a.values.size() >= 2 && a.values[0].IsNumber() && a.values[1].IsNumber())
          t->OnSelect(static_cast<int>(a.values[0].ToInteger().value_or(0)),
                      static_cast<int>(a.values[1].ToInteger().value_or(0)));
        else if (!a.values.empty())
          t->OnSelect(a.values[0].ToBoolean());
      });
  pf::LuaEnum(state, "QF_TabButton.EnableState")
      .Value("ALWAYS_ENABLE", Tab::EnableState::ALWAYS_ENABLE)
      .Value("SELECT_ENABLE", Tab::EnableState::SELECT_ENABLE)
      .Value("SELECT_DISABLE", Tab::EnableState::SELECT_DISABLE);

  pf::LuaClass<Anim, Tab>(state, "QF_TabButton_Animation");
  pf::LuaEnum(state, "QF_TabButton_Animation.TransformType")
      .Value("TT_DISPLACEMENT", Anim::TransformType::TT_DISPLACEMENT)
      .Value("TT_ROTATE", Anim::TransformType::TT_ROTATE)
      .Value("TT_SCALE", Anim::TransformType::TT_SCALE);

  using Base = QF_TabGroupBase;
  // The calls are virtual, so a script holding a group as its base type still gets the single or
  // multiple behaviour. SetTableSelect does not check the interval; a script that wants it kept
  // calls LegalSelect first.
  pf::LuaClass<Base, pf::Component>(state, "QF_TabGroupBase")
      .Property("UseDefault", [](Base* g) { return g->UseDefault(); })
      .Property("TimeInterval", [](Base* g) { return g->TimeInterval(); })
      .Method("LegalSelect", [](Base* g) { return g->LegalSelect(); })
      .Method("SetTableSelect", [](Base* g, int id) { return g->SetTableSelect(id); })
      .Method("IsTabButtonSelect", [](Base* g, int id) { return g->IsTabButtonSelect(id); })
      .Method("Reset", [](Base* g) { g->Reset(); });
  using Single = QF_TabGroup;
  // Setting DefaultID only stores it, and it takes effect at the next Reset. CurSelectID has no
  // setter, so a change has to go through SetTableSelect, which also tells the buttons.
  pf::LuaClass<Single, Base>(state, "QF_TabGroup")
      .Property("DefaultID", [](Single* g) { return g->DefaultID(); }, [](Single* g, int v) { g->SetDefaultID(v); })
      .Property("CurSelectID", [](Single* g) { return g->CurSelectID(); })
      .Property("bManualReset", [](Single* g) { return g->bManualReset; }, [](Single* g, bool v) { g->bManualReset = v; });
  using Multi = QF_TabGroup_MultipleChoice;
  // AddMultipleDefaultID likewise leaves the current selection alone until Reset.
  // ClearDefaultIDList(true) resets with no defaults left, so it unselects every button.
  pf::LuaClass<Multi, Base>(state, "QF_TabGroup_MultipleChoice")
      .Property("CurSelectIDList", [](Multi* g) { return g->CurSelectIDList(); })
      .Method("AddMultipleDefaultID", [](Multi* g, int id) { g->AddMultipleDefaultID(id); })
      .Method("ClearDefaultIDList", [](Multi* g, bool reset) { g->ClearDefaultIDList(reset); });
}

}  // namespace hm
