/*
 * Wraps Lua functions into listeners for a rich input field's two text events, one for each change
 * and one for the end of editing. The two registrations are independent, and both add to the
 * listeners already there.
 */
#include "ui/extensions/RichInputExtension.h"

#include <string>
#include <utility>

#include "platform/canvas/RichInputField.h"
#include "ui/extensions/CanvasExtensionUtility.h"

namespace hm {

void RichInputExtension::RegisterLuaCall(pf::RichInputField* inputField, pf::LuaFunction call, pf::LuaVarArgs args) {
  if (inputField == nullptr || !call) return;
  inputField->onValueChanged.AddListener(
      CanvasExtensionUtility::Package<const std::string&>(std::move(call), std::move(args)));
}

// Works like RegisterLuaCall but on onEndEdit, so Lua is not called for each change of the text.
void RichInputExtension::RegisterEndEditLuaCall(pf::RichInputField* inputField, pf::LuaFunction call,
                                                pf::LuaVarArgs args) {
  if (inputField == nullptr || !call) return;
  inputField->onEndEdit.AddListener(CanvasExtensionUtility::Package<const std::string&>(std::move(call), std::move(args)));
}

}  // namespace hm
