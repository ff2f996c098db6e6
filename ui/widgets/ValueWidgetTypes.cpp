/*
 * Makes five widget components usable from prefab JSON and from Lua. Register fills the field
 * table once per process and hands RegisterLua to the Lua host, which runs it against a state to
 * bind the classes. Dropdown options cross both borders by copy: ReadOptions builds them from
 * JSON, and the Lua side trades shared_ptr<Option> objects for the plain values QF_Dropdown takes.
 * Field keys and Lua names are separate lists, so a new member needs an entry in whichever of them
 * should show it.
 */
#include "ui/widgets/ValueWidgetTypes.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/ComponentFields.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaUIEvent.h"
#include "ui/widgets/QF_Dropdown.h"
#include "ui/widgets/QF_DropdownOption.h"
#include "ui/widgets/QF_MultProgressBar.h"
#include "ui/widgets/QF_MultSlider.h"
#include "ui/widgets/QF_QuantitySelector.h"

namespace hm {
namespace {

using Json = nlohmann::json;
using pf::ComponentFields;
using Option = QF_Dropdown::Option;

// ["text", ...] or [{"m_kContent": "text"}, ...]
bool ReadOptions(std::vector<Option>& out, const Json& v) {
  if (!v.is_array()) return false;
  // Entries are gathered aside and moved into out at the end, so a malformed entry returns false
  // with out still as it was. For example ["A", 3] fails as a whole and "A" is not stored.
  std::vector<Option> list;
  for (const Json& item : v) {
    Option o;
    if (item.is_string()) {
      o.m_kContent = item.get<std::string>();
    } else if (item.is_object()) {
      auto c = item.find("m_kContent");
      // A missing key is accepted and keeps the default content, while a key whose value cannot be
      // read rejects the list. So ["A", {"m_kContent": "B"}, {}] gives three options, the last one
      // a default Option.
      if (c != item.end() && !ComponentFields::Read(*c, o.m_kContent)) return false;
    } else {
      return false;
    }
    list.push_back(std::move(o));
  }
  out = std::move(list);
  return true;
}

// The strings are the keys looked up in prefab data; renaming a C++ member is harmless as long as
// its string stays. m_kOptionList needs its own reader because its elements are structs. Such a
// reader takes the target first and the JSON second, the reverse of ComponentFields::Read.
void RegisterFields() {
  ComponentFields::Register<QF_DropdownOption>("QF_DropdownOption")
      .Field("m_kToggle", &QF_DropdownOption::m_kToggle)
      .Field("m_kOptionText", &QF_DropdownOption::m_kOptionText)
      .Field("m_kLayoutElement", &QF_DropdownOption::m_kLayoutElement)
      .Field("m_kText_NormalColor", &QF_DropdownOption::m_kText_NormalColor)
      .Field("m_kText_SelectColor", &QF_DropdownOption::m_kText_SelectColor);
  ComponentFields::Register<QF_Dropdown>("QF_Dropdown")
      .Field("m_kTextSelect", &QF_Dropdown::m_kTextSelect)
      .Field("m_kArrow", &QF_Dropdown::m_kArrow)
      .Field("m_kScrollRectNode", &QF_Dropdown::m_kScrollRectNode)
      .Field("m_kScrollRectCanvasGroup", &QF_Dropdown::m_kScrollRectCanvasGroup)
      .Field("m_kContentLayout", &QF_Dropdown::m_kContentLayout)
      .Field("m_kToggleGroup", &QF_Dropdown::m_kToggleGroup)
      .Field("m_kTemp_DropdownItem", &QF_Dropdown::m_kTemp_DropdownItem)
      .Field("m_kOptionList", &QF_Dropdown::m_kOptionList, ReadOptions);
  ComponentFields::Register<QF_QuantitySelector>("QF_QuantitySelector")
      .Field("m_kBtnReduce", &QF_QuantitySelector::m_kBtnReduce)
      .Field("m_kBtnPlus", &QF_QuantitySelector::m_kBtnPlus)
      .Field("m_kMax", &QF_QuantitySelector::m_kMax)
      .Field("m_kInput", &QF_QuantitySelector::m_kInput);
  ComponentFields::Register<QF_MultSlider>("QF_MultSlider").Field("m_kSlider", &QF_MultSlider::m_kSlider);
  ComponentFields::Register<QF_MultProgressBar>("QF_MultProgressBar")
      .Field("m_kProgressBarFore", &QF_MultProgressBar::m_kProgressBarFore)
      .Field("m_kProgressBarBack", &QF_MultProgressBar::m_kProgressBarBack);
}

}  // namespace

void ValueWidgetTypes::Register() {
  // The comma expression turns a void call into an initialiser, so RegisterFields runs on the
  // first call and later calls skip it. The exporter line below stands outside this guard and runs
  // on each call.
  static const bool once = (RegisterFields(), true);
  (void)once;
  LuaHost::AddExporter(&ValueWidgetTypes::RegisterLua);
}

// Binds the classes into the one state it is given, so it has to run again for each new state. The
// lambdas capture nothing from the state and forward straight to the component's public methods.
void ValueWidgetTypes::RegisterLua(pf::LuaState& state) {
  // New returns a shared_ptr so that the script can keep an option alive independently of any
  // dropdown and edit m_kContent before handing it over.
  pf::LuaClass<Option>(state, "QF_Dropdown.Option")
      .Function("New", [](const std::string& content) { return std::make_shared<Option>(content); })
      .Property("m_kContent", [](Option* o) { return o->m_kContent; },
                [](Option* o, const std::string& v) { o->m_kContent = v; });
  // Turns the script's list into the value list SetOptionList takes. A null entry becomes a
  // default Option instead of being dropped, which keeps indexes aligned: {A, null, B} gives three
  // options and B stays at index 2.
  auto options = [](const std::vector<std::shared_ptr<Option>>& list) {
    std::vector<Option> out;
    out.reserve(list.size());
    for (const auto& o : list) out.push_back(o ? *o : Option());
    return out;
  };
  using DD = QF_Dropdown;
  // The two SetOptionList overloads differ in argument count, the longer one adding the default
  // index. The converter is captured by value because the bound functions outlive this call. Since
  // options are copied on the way in, changing an Option object in Lua afterwards does not alter
  // the dropdown; the list has to be set again.
  pf::LuaClass<DD, pf::Component>(state, "QF_Dropdown")
      .Method("SetOptionList",
              [options](DD* d, std::vector<std::shared_ptr<Option>> list) { d->SetOptionList(options(list)); })
      .Method("SetOptionList", [options](DD* d, std::vector<std::shared_ptr<Option>> list,
                                         int defaultIndex) { d->SetOptionList(options(list), defaultIndex); })
      .Method("AddOption", [](DD* d, std::shared_ptr<Option> o) { d->AddOption(o ? *o : Option()); })
      .Method("RemoveOption", [](DD* d, int index) { d->RemoveOption(index); })
      .Method("ClearOption", [](DD* d) { d->ClearOption(); })
      .Method("SetSelect", [](DD* d, int index) { d->SetSelect(index); })
      .Method("HideOptionList", [](DD* d) { d->HideOptionList(); })
      .Property("Button", [](DD* d) { return d->Button(); })
      .Property("OnValueChanged", [](DD* d) { return LuaUIEvent<int>::Of(d, &DD::m_kOnValueChangeEvent); })
      .Property("OptionList",
                [](DD* d) {
                  // Builds fresh copies on each read, so writing m_kContent on a returned option
                  // leaves the dropdown unchanged, and two reads give different objects. Scripts
                  // should keep the result in a local instead of reading the property inside a
                  // loop.
                  std::vector<std::shared_ptr<Option>> out;
                  for (const Option& o : d->OptionList()) out.push_back(std::make_shared<Option>(o));
                  return out;
                })
      .Property("PaddingVertical", [](DD* d) { return d->PaddingVertical(); })
      .Property("Spacing", [](DD* d) { return d->Spacing(); })
      .Property("SelectIndex", [](DD* d) { return d->SelectIndex(); });

  using DO = QF_DropdownOption;
  pf::LuaClass<DO, pf::Component>(state, "QF_DropdownOption")
      .Method("ReUse", [](DO* o) { o->ReUse(); })
      .Method("SetSelect", [](DO* o, int index) { o->SetSelect(index); })
      .Property("DataIndex", [](DO* o) { return o->DataIndex(); })
      .Property("PreferredWidth", [](DO* o) { return o->PreferredWidth(); })
      .Property("PreferredHeight", [](DO* o) { return o->PreferredHeight(); });

  using QS = QF_QuantitySelector;
  // The callback comes second, between the capacity and the default value, and is moved on into
  // Init. CurrentValue has no setter; scripts change the value through SetValueWithoutNotify.
  pf::LuaClass<QS, pf::Component>(state, "QF_QuantitySelector")
      .Method("Init",
              [](QS* s, int capacity, pf::LuaFunction fn, int defaultValue, int threshold, bool useInput, bool useMax) {
                s->Init(capacity, std::move(fn), defaultValue, threshold, useInput, useMax);
              })
      .Method("UnInit", [](QS* s) { s->UnInit(); })
      .Method("SetValueWithoutNotify", [](QS* s, int v) { s->SetValueWithoutNotify(v); })
      .Property("CurrentValue", [](QS* s) { return s->CurrentValue(); });

  using MS = QF_MultSlider;
  pf::LuaClass<MS, pf::Component>(state, "QF_MultSlider")
      .Method("SetSliderData", [](MS* s, float v, float high, float max) { s->SetSliderData(v, high, max); })
      .Method("_refreshUI", [](MS* s, float p, float v, float max) { s->_refreshUI(p, v, max); })
      .Method("RegisterValueChange", [](MS* s, pf::LuaFunction fn) { s->RegisterValueChange(std::move(fn)); })
      .Property("Progress", [](MS* s) { return s->Progress(); })
      .Property("SliderValue", [](MS* s) { return s->SliderValue(); });

  using PB = QF_MultProgressBar;
  // Both SetProgressData forms take back before fore. The three-integer form adds high, while the
  // two-float form takes just the pair, so the argument count tells them apart.
  pf::LuaClass<PB, pf::Component>(state, "QF_MultProgressBar")
      .Method("SetProgressData", [](PB* b, int back, int fore, int high) { b->SetProgressData(back, fore, high); })
      .Method("SetProgressData", [](PB* b, float back, float fore) { b->SetProgressData(back, fore); })
      .Property("ProgressBack", [](PB* b) { return b->ProgressBack(); })
      .Property("ProgressFore", [](PB* b) { return b->ProgressFore(); });
}

}  // namespace hm
