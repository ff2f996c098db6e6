/*
 * Makes six custom controls available to layout files and four of them to Lua. RegisterFactories
 * builds one ElementTraits per control, pairing attribute names with setters, and hands it to
 * ElementFactory. RegisterLua binds constructors, properties and methods that forward to the
 * control's own members. Register is the entry point: it runs the factories once and passes the
 * Lua binding to LuaHost. The two sides share no table, so an attribute added to one does not
 * appear in the other.
 */
#include "ui/widgets/ToolkitWidgetTypes.h"

#include <nlohmann/json.hpp>

#include "platform/lua/LuaClass.h"
#include "platform/toolkit/ToolkitLua.h"
#include "platform/toolkit/ToolkitTypes.h"
#include "platform/toolkit/TreeAsset.h"
#include "ui/lua/LuaHost.h"
#include "ui/widgets/FillableBar.h"
#include "ui/widgets/FilledSlider.h"
#include "ui/widgets/GridLayoutGroup.h"
#include "ui/widgets/LocalizationLabel.h"
#include "ui/widgets/ProgressComponent.h"
#include "ui/widgets/VerticalProgressBar.h"

namespace hm {
namespace {

using pf::tk::ElementFactory;
using pf::tk::ElementTraits;
using pf::tk::SliderDirection;
using VE = pf::tk::VisualElement;

constexpr const char* kNamespace = "GameMain.";

// Gives the name a layout file uses: "FilledSlider" becomes "GameMain.FilledSlider". The Lua
// classes are registered without this prefix.
std::string Name(const char* type) { return std::string(kNamespace) + type; }

// Builds each traits object in the order its attributes are to apply, so moving a line, the Base
// call included, changes the order in which setters run on a new element.
void RegisterFactories() {
  pf::tk::ToolkitTypes::Register();

  ElementTraits fillable;
  fillable.Base(ElementTraits::VisualElementTraits());
  fillable.Float<FillableBar>("fill-amount", [](FillableBar& b, float v) { b.SetFillAmount(v); });
  // The callback casts the int it receives straight to FillDirection, so the order of these names
  // has to agree with the enumeration.
  fillable.Enum<FillableBar>("fill-direction", {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"},
                             [](FillableBar& b, int d) { b.SetFillDirection(static_cast<FillDirection>(d)); });
  // The traits are moved into the factory; an attribute has to be added before this call, not
  // after.
  ElementFactory::Register<FillableBar>(Name("FillableBar"), std::move(fillable));

  ElementTraits slider;
  slider.Float<FilledSlider>("low-value", [](FilledSlider& s, float v) { s.SetLowValue(v); });
  slider.Float<FilledSlider>("high-value", [](FilledSlider& s, float v) { s.SetHighValue(v); });
  slider.Float<FilledSlider>("page-size", [](FilledSlider& s, float v) { s.SetPageSize(v); });
  slider.Enum<FilledSlider>("direction", {"Horizontal", "Vertical"},
                            [](FilledSlider& s, int d) { s.SetDirection(static_cast<SliderDirection>(d)); });
  slider.Float<FilledSlider>("highlight-width-offset", [](FilledSlider& s, float v) { s.SetHighlightWidthOffset(v); });
  // Base comes last here, unlike in the fillable bar above, so the slider's own attributes are
  // applied before the general element ones.
  slider.Base(ElementTraits::VisualElementTraits());
  ElementFactory::Register<FilledSlider>(Name("FilledSlider"), std::move(slider));

  ElementTraits grid;
  grid.Base(ElementTraits::VisualElementTraits());
  ElementFactory::Register<GridLayoutGroup>(Name("GridLayoutGroup"), std::move(grid));

  ElementTraits label;
  label.Text<LocalizationLabel>("text", [](LocalizationLabel& l, std::string s) { l.SetText(std::move(s)); });
  label.Text<LocalizationLabel>("language-key",
                                [](LocalizationLabel& l, std::string s) { l.SetLanguageKey(std::move(s)); });
  // Attribute names count from 1 and SetParams from 0: "param-1" sets index 0 and "param-3" index
  // 2. The callback captures i by value because it runs long after the loop has ended.
  for (int i = 0; i < 3; ++i)
    label.Text<LocalizationLabel>("param-" + std::to_string(i + 1),
                                  [i](LocalizationLabel& l, std::string s) { l.SetParams(i, std::move(s)); });
  label.Base(ElementTraits::VisualElementTraits());
  ElementFactory::Register<LocalizationLabel>(Name("LocalizationLabel"), std::move(label));

  ElementTraits progress;
  progress.Base(ElementTraits::VisualElementTraits());
  // Written by hand because the values of this enumeration are 1 and 2. The general Attribute hook
  // passes a plain VisualElement, so the callback checks the type itself and returns false for
  // another element.
  progress.Attribute("direction", [](VE& e, const nlohmann::json& v) {
    auto* p = dynamic_cast<ProgressComponent*>(&e);
    if (!p) return false;
    int d = 0;
    // Takes either the name or the number: "Vertical" and 2 both give 2, while 0, 3 or an unknown
    // word returns false and leaves the direction as it was.
    if (v == "Horizontal") d = 1;
    else if (v == "Vertical") d = 2;
    else if (!pf::tk::detail::ReadInt(v, d) || (d != 1 && d != 2)) return false;
    p->SetDirection(static_cast<ProgressComponent::Direction>(d));
    return true;
  });
  progress.Int<ProgressComponent>("value", [](ProgressComponent& p, int v) { p.SetValue(v); });
  // These keys are in camel case, unlike "low-value" on the slider and the vertical bar; a layout
  // has to use the spelling of its own control.
  progress.Int<ProgressComponent>("lowValue", [](ProgressComponent& p, int v) { p.SetLowValue(v); });
  progress.Int<ProgressComponent>("highValue", [](ProgressComponent& p, int v) { p.SetHighValue(v); });
  progress.Text<ProgressComponent>("title", [](ProgressComponent& p, std::string s) { p.SetHealthBarTitle(std::move(s)); });
  ElementFactory::Register<ProgressComponent>(Name("ProgressComponent"), std::move(progress));

  ElementTraits vertical;
  // Takes the bindable element's attributes, matching the BindableElement base that the Lua class
  // of this bar names.
  vertical.Base(ElementTraits::BindableElementTraits());
  vertical.Float<VerticalProgressBar>("low-value", [](VerticalProgressBar& b, float v) { b.SetLowValue(v); });
  vertical.Float<VerticalProgressBar>("high-value", [](VerticalProgressBar& b, float v) { b.SetHighValue(v); });
  ElementFactory::Register<VerticalProgressBar>(Name("VerticalProgressBar"), std::move(vertical));
}

}  // namespace

void ToolkitWidgetTypes::Register() {
  // The initialiser of a function-local static runs a single time, so further calls skip the
  // factories. The comma expression is there to turn a void call into a bool. The guard does not
  // cover the two AddExporter calls below.
  static const bool once = (RegisterFactories(), true);
  (void)once;
  // The toolkit's exporter goes first because the classes in RegisterLua name VisualElement and
  // BindableElement as their bases.
  LuaHost::AddExporter(&pf::tk::ToolkitLua::Register);
  LuaHost::AddExporter(&ToolkitWidgetTypes::RegisterLua);
}

// Runs once for each Lua state it is given and keeps nothing between calls. FillableBar and
// ProgressComponent have no class here, so scripts can't create them through a New of their own.
void ToolkitWidgetTypes::RegisterLua(pf::LuaState& state) {
  // New has two forms, one with no arguments and one with low, high, page size and direction.
  // "value" can be set from Lua but has no layout attribute, and "Slider" and "highlightTracker"
  // have a getter alone, which makes them read-only.
  pf::LuaClass<FilledSlider, VE>(state, "FilledSlider")
      .Function("New", [] { return VE::Create<FilledSlider>(); })
      .Function("New", [](float low, float high, float page, SliderDirection d) {
        return VE::Create<FilledSlider>(low, high, page, d);
      })
      .Property("lowValue", [](FilledSlider* s) { return s->lowValue(); }, [](FilledSlider* s, float v) { s->SetLowValue(v); })
      .Property("highValue", [](FilledSlider* s) { return s->highValue(); },
                [](FilledSlider* s, float v) { s->SetHighValue(v); })
      .Property("pageSize", [](FilledSlider* s) { return s->pageSize(); }, [](FilledSlider* s, float v) { s->SetPageSize(v); })
      .Property("direction", [](FilledSlider* s) { return s->direction(); },
                [](FilledSlider* s, SliderDirection d) { s->SetDirection(d); })
      .Property("highlightWidthOffset", [](FilledSlider* s) { return s->highlightWidthOffset(); },
                [](FilledSlider* s, float v) { s->SetHighlightWidthOffset(v); })
      .Property("value", [](FilledSlider* s) { return s->value(); }, [](FilledSlider* s, float v) { s->SetValue(v); })
      .Method("SetValueWithoutNotify", [](FilledSlider* s, float v) { s->SetValueWithoutNotify(v); })
      .Property("Slider", [](FilledSlider* s) { return s->Slider(); })
      .Property("highlightTracker", [](FilledSlider* s) { return s->highlightTracker(); });

  using Grid = GridLayoutGroup;
  // The four flex settings cross into Lua as plain integers and are cast back on the way in, so
  // scripts use the numeric values of the toolkit's enumerations. SetMargin and SetPadding take
  // left, right, top, bottom, which is not the clockwise order of CSS.
  pf::LuaClass<Grid, VE>(state, "GridLayoutGroup")
      .Function("New", [] { return VE::Create<Grid>(); })
      .Method("SetMargin", [](Grid* g, float l, float r, float t, float b) { g->SetMargin(l, r, t, b); })
      .Method("SetPadding", [](Grid* g, float l, float r, float t, float b) { g->SetPadding(l, r, t, b); })
      .Method("SetHorizontalLayout", [](Grid* g) { g->SetHorizontalLayout(); })
      .Method("SetVerticalLayout", [](Grid* g) { g->SetVerticalLayout(); })
      .Property("FlexDirection", [](Grid* g) { return static_cast<int>(g->FlexDirection()); },
                [](Grid* g, int v) { g->SetFlexDirection(static_cast<pf::tk::FlexDirection>(v)); })
      .Property("FlexWrap", [](Grid* g) { return static_cast<int>(g->FlexWrap()); },
                [](Grid* g, int v) { g->SetFlexWrap(static_cast<pf::tk::Wrap>(v)); })
      .Property("AlignItems", [](Grid* g) { return static_cast<int>(g->AlignItems()); },
                [](Grid* g, int v) { g->SetAlignItems(static_cast<pf::tk::Align>(v)); })
      .Property("JustifyContent", [](Grid* g) { return static_cast<int>(g->JustifyContent()); },
                [](Grid* g, int v) { g->SetJustifyContent(static_cast<pf::tk::Justify>(v)); })
      .Property("Left", [](Grid* g) { return g->Left(); }, [](Grid* g, float v) { g->SetLeft(v); })
      .Property("Right", [](Grid* g) { return g->Right(); }, [](Grid* g, float v) { g->SetRight(v); })
      .Property("Top", [](Grid* g) { return g->Top(); }, [](Grid* g, float v) { g->SetTop(v); })
      .Property("Bottom", [](Grid* g) { return g->Bottom(); }, [](Grid* g, float v) { g->SetBottom(v); })
      .Method("AddRange", [](Grid* g, int count, pf::tk::TreeAsset* asset, const std::string& rootName) {
        g->AddRange(count, asset, rootName);
      })
      .Method("Clear", [](Grid* g) { g->Clear(); });

  using Label = LocalizationLabel;
  pf::LuaClass<Label, VE>(state, "LocalizationLabel")
      .Function("New", [] { return VE::Create<Label>(); })
      .Function("New", [](const std::string& text) { return VE::Create<Label>(text); })
      .Property("text", [](Label* l) { return l->text(); }, [](Label* l, const std::string& s) { l->SetText(s); })
      .Property("LanguageKey", [](Label* l) { return l->LanguageKey(); },
                [](Label* l, const std::string& k) { l->SetLanguageKey(k); })
      .Property("LanguageParams", [](Label* l) {
        // Copies the parameters into a new vector, so a script that edits the result doesn't
        // change the label. Changes go through SetParams, whose position counts from 0.
        const auto& p = l->LanguageParams();
        return std::vector<std::string>(p.begin(), p.end());
      })
      .Method("SetParams", [](Label* l, int pos, const std::string& p) { l->SetParams(pos, p); });

  using Bar = VerticalProgressBar;
  // As with the slider, "value" is reachable from Lua and not from a layout, and
  // SetValueWithoutNotify sits beside it as a separate way to set the number.
  pf::LuaClass<Bar, pf::tk::BindableElement>(state, "VerticalProgressBar")
      .Function("New", [] { return VE::Create<Bar>(); })
      .Property("lowValue", [](Bar* b) { return b->lowValue(); }, [](Bar* b, float v) { b->SetLowValue(v); })
      .Property("highValue", [](Bar* b) { return b->highValue(); }, [](Bar* b, float v) { b->SetHighValue(v); })
      .Property("value", [](Bar* b) { return b->value(); }, [](Bar* b, float v) { b->SetValue(v); })
      .Method("SetValueWithoutNotify", [](Bar* b, float v) { b->SetValueWithoutNotify(v); });
}

}  // namespace hm
