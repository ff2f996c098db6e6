/*
 * Connects Lua functions to the vertical progress bar. Click and the general event form go through
 * the shared RegisterLuaCallback, while the value change is added on the bar directly under the
 * event type of a float change.
 */
#include "ui/extensions/VerticalProgressBarExtension.h"

#include <utility>

#include "ui/extensions/ExtensionUtility.h"
#include "ui/widgets/VerticalProgressBar.h"

namespace hm {

void VerticalProgressBarExtension::RegisterLuaClick(VerticalProgressBar* bar, pf::LuaFunction luaFunc,
                                                    pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(bar, LuaSupportedEventType::Click, std::move(luaFunc), std::move(args));
}

void VerticalProgressBarExtension::RegisterLuaEvent(VerticalProgressBar* bar, LuaSupportedEventType type,
                                                    pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  ExtensionUtility::RegisterLuaCallback(bar, type, std::move(luaFunc), std::move(args));
}

void VerticalProgressBarExtension::RegisterLuaValueChanged(VerticalProgressBar* bar, pf::LuaFunction luaFunc,
                                                           pf::LuaVarArgs args) {
  if (bar == nullptr || !luaFunc) return;
  // The type id must be that of ChangeEvent<float>, the event that carries the bar's float value.
  // Each call adds one more listener, and nothing in this class removes it.
  bar->AddCallback(pf::tk::EventTypeId<pf::tk::ChangeEvent<float>>(),
                   ExtensionUtility::Package(std::move(luaFunc), std::move(args)), pf::tk::TrickleDown::NoTrickleDown);
}

}  // namespace hm
