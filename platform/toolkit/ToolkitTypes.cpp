/*
 * Tells the asset loader, the prefab component table and the element factory which toolkit types
 * exist and how each is filled from data. RegisterAll runs once per process: it hands JSON loaders
 * to AssetType, member pointers to ComponentFields, and a list of attribute setters per element
 * type to ElementFactory. TreeAsset::Build later looks a factory up by type name and runs its
 * setters in the order they were added here, not in the order of the layout file. That order is
 * therefore part of the behaviour, and limits and choices come before the values that go with
 * them.
 */
#include "platform/toolkit/ToolkitTypes.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetType.h"
#include "platform/assets/ComponentFields.h"
#include "platform/toolkit/BaseField.h"
#include "platform/toolkit/PanelSettings.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/Slider.h"
#include "platform/toolkit/StyleSheet.h"
#include "platform/toolkit/TextElement.h"
#include "platform/toolkit/TreeAsset.h"
#include "platform/toolkit/UIDocument.h"

namespace pf::tk {
namespace {

using Json = nlohmann::json;

// Shared by TextElement, Label and Button. The setters are written against TextElement, so a type
// registered with this list has to derive from it.
ElementTraits TextTraits() {
  ElementTraits t;
  t.Text<TextElement>("text", [](TextElement& e, std::string s) { e.SetText(std::move(s)); });
  t.Bool<TextElement>("enable-rich-text", [](TextElement& e, bool b) { e.SetEnableRichText(b); });
  t.Base(ElementTraits::BindableElementTraits());
  return t;
}

// Starts the list of a labelled field. Base is left to the caller, which adds its own attributes
// first and so keeps them ahead of the inherited ones when they are applied.
template <typename F>
ElementTraits FieldTraits() {
  ElementTraits t;
  t.Text<F>("label", [](F& f, std::string s) { f.SetLabel(std::move(s)); });
  return t;
}

// Serves Slider and SliderInt with one template. V comes from the return type of value(), stripped
// of const and reference, and has to match the parameter of the setters given to number().
template <typename S>
ElementTraits SliderTraits() {
  using V = std::remove_cvref_t<decltype(std::declval<S&>().value())>;
  ElementTraits t = FieldTraits<S>();
  // Reads the attribute as a float and casts it to V, so with an integer V a value of 2.7 becomes
  // 2. Returning false, for an element of another type or an unreadable number, makes Build log a
  // bad value and carry on.
  auto number = [](std::string name, void (S::*set)(V)) {
    return AttributeTrait{std::move(name), [set](VisualElement& e, const Json& v) {
                            auto* s = dynamic_cast<S*>(&e);
                            float f = 0;
                            if (!s || !detail::ReadFloat(v, f)) return false;
                            (s->*set)(static_cast<V>(f));
                            return true;
                          }};
  };
  for (auto a : {number("low-value", &S::SetLowValue), number("high-value", &S::SetHighValue)})
    t.Attribute(a.name, a.apply);
  t.Float<S>("page-size", [](S& s, float f) { s.SetPageSize(f); });
  // The int is cast straight to SliderDirection, so the names have to stand in the order of its
  // enumerators.
  t.Enum<S>("direction", {"Horizontal", "Vertical"}, [](S& s, int d) { s.SetDirection(static_cast<SliderDirection>(d)); });
  // Added after both limits: with high-value 500 and value 300, the upper limit is already 500
  // when SetValueWithoutNotify(300) runs.
  t.Attribute(number("value", &S::SetValueWithoutNotify).name, number("value", &S::SetValueWithoutNotify).apply);
  t.Base(ElementTraits::BindableElementTraits());
  return t;
}

// The first argument is the exact, case-sensitive spelling a layout uses in "type". Register takes
// the list by value, so the local lists may go out of scope after each block. In each list Base
// comes last, because it appends only names that are still absent and so lets an element's own
// attribute win over an inherited one.
void RegisterFactories() {
  ElementFactory::Register<VisualElement>("VisualElement", ElementTraits::VisualElementTraits());
  ElementFactory::Register<BindableElement>("BindableElement", ElementTraits::BindableElementTraits());
  ElementFactory::Register<TemplateContainer>("TemplateContainer", ElementTraits::BindableElementTraits());
  ElementFactory::Register<TextElement>("TextElement", TextTraits());
  ElementFactory::Register<Label>("Label", TextTraits());
  ElementFactory::Register<Button>("Button", TextTraits());
  ElementFactory::Register<Image>("Image", ElementTraits().Base(ElementTraits::VisualElementTraits()));
  {
    ElementTraits t = FieldTraits<Toggle>();
    t.Text<Toggle>("text", [](Toggle& e, std::string s) { e.SetText(std::move(s)); });
    t.Bool<Toggle>("value", [](Toggle& e, bool b) { e.SetValueWithoutNotify(b); });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<Toggle>("Toggle", t);
  }
  {
    ElementTraits t = FieldTraits<RadioButton>();
    t.Text<RadioButton>("text", [](RadioButton& e, std::string s) { e.SetText(std::move(s)); });
    t.Bool<RadioButton>("value", [](RadioButton& e, bool b) { e.SetValueWithoutNotify(b); });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<RadioButton>("RadioButton", t);
  }
  // Splits at commas and drops empty pieces: for "a,,b" the pieces start at 0, 2 and 3, the middle
  // one has no length, and the result is a and b. Spaces are kept, so "a, b" gives a second choice
  // with a leading space. An empty string gives an empty list.
  auto splitChoices = [](const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= s.size()) {
      size_t j = s.find(',', i);
      if (j == std::string::npos) j = s.size();
      if (j > i) out.push_back(s.substr(i, j - i));
      i = j + 1;
    }
    return out;
  };
  {
    ElementTraits t = FieldTraits<RadioButtonGroup>();
    // Has to stay ahead of "value", so that the group has its choices by the time the index is
    // set.
    t.Text<RadioButtonGroup>("choices", [splitChoices](RadioButtonGroup& g, std::string s) { g.SetChoices(splitChoices(s)); });
    t.Int<RadioButtonGroup>("value", [](RadioButtonGroup& g, int v) { g.SetValueWithoutNotify(v); });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<RadioButtonGroup>("RadioButtonGroup", t);
  }
  {
    ElementTraits t = FieldTraits<TextField>();
    t.Text<TextField>("value", [](TextField& f, std::string s) { f.SetValueWithoutNotify(std::move(s)); });
    // A second name for "value". If a layout gives both, this one is applied later and its text is
    // what remains.
    t.Text<TextField>("text", [](TextField& f, std::string s) { f.SetValueWithoutNotify(std::move(s)); });
    t.Bool<TextField>("multiline", [](TextField& f, bool b) { f.multiline = b; });
    t.Bool<TextField>("password", [](TextField& f, bool b) { f.isPasswordField = b; });
    t.Bool<TextField>("readonly", [](TextField& f, bool b) { f.isReadOnly = b; });
    t.Int<TextField>("max-length", [](TextField& f, int n) { f.maxLength = n; });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<TextField>("TextField", t);
  }
  {
    ElementTraits t = FieldTraits<DropdownField>();
    t.Text<DropdownField>("choices", [splitChoices](DropdownField& d, std::string s) { d.SetChoices(splitChoices(s)); });
    // Turns the index into the choice's text, which needs "choices" to have been applied already.
    // With three choices, 0 to 2 select one; -1 or 3 leaves the value as it was, without a
    // warning, since the setter has no way to report failure.
    t.Int<DropdownField>("index", [](DropdownField& d, int i) {
      if (i >= 0 && i < static_cast<int>(d.choices().size())) d.SetValueWithoutNotify(d.choices()[static_cast<size_t>(i)]);
    });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<DropdownField>("DropdownField", t);
  }
  ElementFactory::Register<Slider>("Slider", SliderTraits<Slider>());
  ElementFactory::Register<SliderInt>("SliderInt", SliderTraits<SliderInt>());
  {
    ElementTraits t = FieldTraits<MinMaxSlider>();
    t.Float<MinMaxSlider>("low-limit", [](MinMaxSlider& s, float f) { s.SetLowLimit(f); });
    t.Float<MinMaxSlider>("high-limit", [](MinMaxSlider& s, float f) { s.SetHighLimit(f); });
    // Each end is set by pairing it with the other end as the slider holds it now. For 20 and 60,
    // this call passes 20 with the current maximum, and the next passes the current minimum with
    // 60. Both limits are set before either call.
    t.Float<MinMaxSlider>("min-value", [](MinMaxSlider& s, float f) { s.SetValueWithoutNotify({f, s.maxValue()}); });
    t.Float<MinMaxSlider>("max-value", [](MinMaxSlider& s, float f) { s.SetValueWithoutNotify({s.minValue(), f}); });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<MinMaxSlider>("MinMaxSlider", t);
  }
  {
    ElementTraits t;
    t.Float<ProgressBar>("low-value", [](ProgressBar& p, float f) { p.SetLowValue(f); });
    t.Float<ProgressBar>("high-value", [](ProgressBar& p, float f) { p.SetHighValue(f); });
    t.Float<ProgressBar>("value", [](ProgressBar& p, float f) { p.SetValueWithoutNotify(f); });
    t.Text<ProgressBar>("title", [](ProgressBar& p, std::string s) { p.SetTitle(std::move(s)); });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<ProgressBar>("ProgressBar", t);
  }
  {
    ElementTraits t;
    t.Float<Scroller>("low-value", [](Scroller& s, float f) { s.SetLowValue(f); });
    t.Float<Scroller>("high-value", [](Scroller& s, float f) { s.SetHighValue(f); });
    t.Float<Scroller>("value", [](Scroller& s, float f) { s.SetValue(f); });
    // Takes the plain element list rather than the bindable one, so "binding-path" on a Scroller
    // is reported as an unknown attribute. ScrollView does the same.
    t.Base(ElementTraits::VisualElementTraits());
    ElementFactory::Register<Scroller>("Scroller", t);
  }
  {
    ElementTraits t;
    // As with the slider direction, the order of the names has to follow the enumerators of
    // ScrollViewMode.
    t.Enum<ScrollView>("mode", {"Vertical", "Horizontal", "VerticalAndHorizontal"},
                       [](ScrollView& s, int m) { s.SetMode(static_cast<ScrollViewMode>(m)); });
    t.Base(ElementTraits::VisualElementTraits());
    ElementFactory::Register<ScrollView>("ScrollView", t);
  }
  {
    ElementTraits t;
    t.Float<ListView>("fixed-item-height", [](ListView& l, float f) { l.SetFixedItemHeight(f); });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<ListView>("ListView", t);
  }
  {
    ElementTraits t;
    t.Text<GroupBox>("text", [](GroupBox& g, std::string s) { g.SetText(std::move(s)); });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<GroupBox>("GroupBox", t);
  }
  {
    ElementTraits t;
    t.Text<Foldout>("text", [](Foldout& f, std::string s) { f.SetText(std::move(s)); });
    t.Bool<Foldout>("value", [](Foldout& f, bool b) { f.SetValueWithoutNotify(b); });
    t.Base(ElementTraits::BindableElementTraits());
    ElementFactory::Register<Foldout>("Foldout", t);
  }
}

}  // namespace

// May be called repeatedly and from several threads: one call does the work, and the others wait
// until it is complete before they return. If RegisterAll throws, the flag stays unset and the
// next call tries again.
void ToolkitTypes::Register() {
  static std::once_flag once;
  std::call_once(once, &ToolkitTypes::RegisterAll);
}

void ToolkitTypes::RegisterAll() {
  // With exceptions turned off, parse returns a discarded value for malformed JSON. That is not an
  // object, so FromJson logs an error and returns null instead of throwing into the asset loader.
  AssetType::Register<TreeAsset>("pf.tk.TreeAsset", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
    return TreeAsset::FromJson(Json::parse(bytes, nullptr, false), key);
  });
  AssetType::Register<StyleSheet>("pf.tk.StyleSheet", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
    return StyleSheet::FromJson(Json::parse(bytes, nullptr, false), key);
  });
  AssetType::Register<PanelSettings>("pf.tk.PanelSettings",
                                     [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
                                       return PanelSettings::FromJson(Json::parse(bytes, nullptr, false), key);
                                     });
  // The strings are the names by which data refers to the component and its fields, so renaming a
  // C++ member must leave them as they are.
  ComponentFields::Register<UIDocument>("UIDocument")
      .Field("panelSettings", &UIDocument::panelSettings)
      .Field("sourceAsset", &UIDocument::sourceAsset)
      .Field("sortingOrder", &UIDocument::sortingOrder);
  // Until this has run, Build finds no factory for these type names and returns null for their
  // nodes.
  RegisterFactories();
}

}  // namespace pf::tk
