/*
 * Connects a progress bar's events to Lua functions. Click and numbered events go through
 * ExtensionUtility's common registration, with click as a fixed event type. The value change has
 * no such number, so it is packaged and registered on the bar directly.
 */
#include "ui/extensions/ProgressBarExtension.h"

#include <utility>

#include "platform/toolkit/Slider.h"
#include "ui/extensions/ExtensionUtility.h"

namespace hm {

void ProgressBarExtension::RegisterLuaClick(pf::tk::ProgressBar* bar, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(bar, LuaSupportedEventType::Click, std::move(luaFunc), std::move(args));
}

void ProgressBarExtension::RegisterLuaEvent(pf::tk::ProgressBar* bar, LuaSupportedEventType type,
                                            pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(bar, type, std::move(luaFunc), std::move(args));
}

void ProgressBarExtension::RegisterLuaValueChanged(pf::tk::ProgressBar* bar, pf::LuaFunction luaFunc,
                                                   pf::LuaVarArgs args) {
  if (bar == nullptr || !luaFunc) return;
  auto listener = ExtensionUtility::Package(std::move(luaFunc), std::move(args));
  // The lambda holds its own copy of the packaged listener, because the bar calls it long after
  // this method has returned.
  bar->RegisterValueChangedCallback([listener](pf::tk::ChangeEvent<float>& e) { listener(e); });
}

}  // namespace hm
