/*
 * Wraps a Lua function and its extra arguments into a listener for an input field's text changes.
 * Nothing is removed first, so repeated registrations add up.
 */
#include "ui/extensions/InputExtension.h"

#include <string>
#include <utility>

#include "platform/canvas/InputField.h"
#include "ui/extensions/CanvasExtensionUtility.h"

namespace hm {

void InputExtension::RegisterLuaCall(pf::InputField* inputField, pf::LuaFunction call, pf::LuaVarArgs args) {
  if (inputField == nullptr || !call) return;
  inputField->onValueChanged.AddListener(
      CanvasExtensionUtility::Package<const std::string&>(std::move(call), std::move(args)));
}

}  // namespace hm
