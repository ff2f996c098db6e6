/*
 * Fills two kinds of dropdown from a Lua table and connects their value-changed event to a Lua
 * function. Both option setters read the table through Texts and accept the default index only
 * when it names one of the texts read. Null dropdowns are ignored throughout.
 */
#include "ui/extensions/DropdownExtension.h"

#include <utility>

#include "platform/canvas/RichDropdown.h"
#include "ui/extensions/CanvasExtensionUtility.h"
#include "ui/widgets/QF_Dropdown.h"

namespace hm {

std::vector<std::string> DropdownExtension::Texts(const pf::LuaTable& table) {
  std::vector<std::string> out;
  if (!table) return out;
  // A table with keys 1, 2 and 4 gives two texts, because the loop ends at the nil under 3. Each
  // text lands at its key minus one, so default indices count from 0.
  for (int64_t k = 1;; ++k) {
    const pf::LuaValue v = table.Get(k);
    if (v.IsNil()) break;
    out.push_back(v.ToString());
  }
  return out;
}

void DropdownExtension::RegisterLuaValueChanged(pf::RichDropdown* dropdown, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  if (dropdown == nullptr) return;
  // Old listeners go before luaFunc is tested, so registering nil simply unregisters.
  dropdown->onValueChanged.RemoveAllListeners();
  if (luaFunc) dropdown->onValueChanged.AddListener(CanvasExtensionUtility::Package<int>(std::move(luaFunc), std::move(args)));
}

void DropdownExtension::RegisterLuaValueChanged(QF_Dropdown* dropdown, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  if (dropdown == nullptr) return;
  dropdown->OnValueChanged().RemoveAllListeners();
  if (luaFunc) dropdown->OnValueChanged().AddListener(CanvasExtensionUtility::Package<int>(std::move(luaFunc), std::move(args)));
}

void DropdownExtension::SetLuaTableOptions(pf::RichDropdown* dropdown, const pf::LuaTable& table, int defaultIndex) {
  if (dropdown == nullptr) return;
  dropdown->ClearOptions();
  const std::vector<std::string> texts = Texts(table);
  dropdown->AddOptions(texts);
  // With three texts, 0 to 2 select an option, while 3 or -1 clears the selection.
  if (defaultIndex >= 0 && defaultIndex < static_cast<int>(texts.size())) dropdown->SetValue(defaultIndex);
  else dropdown->ClearSelection();
}

void DropdownExtension::SetLuaTableOptions(QF_Dropdown* dropdown, const pf::LuaTable& table, int defaultIndex) {
  if (dropdown == nullptr) return;
  std::vector<QF_Dropdown::Option> options;
  for (std::string& text : Texts(table)) {
    QF_Dropdown::Option o;
    o.m_kContent = std::move(text);
    options.push_back(std::move(o));
  }
  const int count = static_cast<int>(options.size());
  if (defaultIndex >= 0 && defaultIndex < count) {
    dropdown->SetOptionList(std::move(options), defaultIndex);
  } else {
    dropdown->SetOptionList(std::move(options), -1);
    dropdown->SetSelect(-1);
  }
}

}  // namespace hm
