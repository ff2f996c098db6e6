/*
 * Connects a retained-mode dropdown field to Lua, borrowing the table reading of DropdownExtension
 * and the event packaging of ExtensionUtility. Null fields are ignored.
 */
#include "ui/extensions/DropdownFieldExtension.h"

#include <string>
#include <utility>

#include "platform/toolkit/BaseField.h"
#include "ui/extensions/DropdownExtension.h"
#include "ui/extensions/ExtensionUtility.h"

namespace hm {

void DropdownFieldExtension::RegisterLuaValueChanged(pf::tk::DropdownField* field, pf::LuaFunction luaFunc,
                                                     pf::LuaVarArgs args) {
  // A nil function leaves the field as it is; it does not remove a listener registered earlier.
  if (field == nullptr || !luaFunc) return;
  auto listener = ExtensionUtility::Package(std::move(luaFunc), std::move(args));
  field->RegisterValueChangedCallback([listener](pf::tk::ChangeEvent<std::string>& e) { listener(e); });
}

void DropdownFieldExtension::SetLuaTableChoices(pf::tk::DropdownField* field, const pf::LuaTable& table,
                                                int defaultIndex) {
  if (field == nullptr) return;
  std::vector<std::string> choices = DropdownExtension::Texts(table);
  // Counted before the move below, after which the size of choices can't be relied on.
  const int count = static_cast<int>(choices.size());
  field->SetChoices(std::move(choices));
  if (defaultIndex >= 0 && defaultIndex < count) field->SetIndex(defaultIndex);
  else field->SetValueWithoutNotify(std::string());
}

}  // namespace hm
