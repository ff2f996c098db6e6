/*
 * Connects Lua functions to a slider by two routes. Click and the general event form go through
 * the shared RegisterLuaCallback, while the value change packages the function itself and adds it
 * as a typed value-changed callback.
 */
#include "ui/extensions/TkSliderExtension.h"

#include <utility>

#include "platform/toolkit/Slider.h"
#include "ui/extensions/ExtensionUtility.h"

namespace hm::tk {

void SliderExtension::RegisterLuaClick(pf::tk::Slider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(slider, LuaSupportedEventType::Click, std::move(luaFunc), std::move(args));
}

void SliderExtension::RegisterLuaEvent(pf::tk::Slider* slider, LuaSupportedEventType type, pf::LuaFunction luaFunc,
                                       pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(slider, type, std::move(luaFunc), std::move(args));
}

void SliderExtension::RegisterLuaValueChanged(pf::tk::Slider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  // A null slider or an empty function registers nothing, so no listener is packaged for either.
  if (slider == nullptr || !luaFunc) return;
  auto listener = ExtensionUtility::Package(std::move(luaFunc), std::move(args));
  slider->RegisterValueChangedCallback([listener](pf::tk::ChangeEvent<float>& e) { listener(e); });
}

}  // namespace hm::tk
