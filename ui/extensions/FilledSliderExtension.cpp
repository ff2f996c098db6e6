/*
 * Forwards each registration to the retained-mode slider held inside a FilledSlider, so listeners
 * sit on the inner control. A null FilledSlider and a missing inner slider are reported alike, as
 * false.
 */
#include "ui/extensions/FilledSliderExtension.h"

#include <utility>

#include "ui/extensions/TkSliderExtension.h"
#include "ui/widgets/FilledSlider.h"

namespace hm {

bool FilledSliderExtension::RegisterLuaClick(FilledSlider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  pf::tk::Slider* inner = slider != nullptr ? slider->Slider() : nullptr;
  if (inner == nullptr) return false;
  tk::SliderExtension::RegisterLuaClick(inner, std::move(luaFunc), std::move(args));
  // True means that an inner slider was found. It does not say that a listener was bound, because
  // no result of the forwarded call is examined.
  return true;
}

bool FilledSliderExtension::RegisterLuaEvent(FilledSlider* slider, LuaSupportedEventType type, pf::LuaFunction luaFunc,
                                             pf::LuaVarArgs args) {
  pf::tk::Slider* inner = slider != nullptr ? slider->Slider() : nullptr;
  if (inner == nullptr) return false;
  tk::SliderExtension::RegisterLuaEvent(inner, type, std::move(luaFunc), std::move(args));
  return true;
}

bool FilledSliderExtension::RegisterLuaValueChanged(FilledSlider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  pf::tk::Slider* inner = slider != nullptr ? slider->Slider() : nullptr;
  if (inner == nullptr) return false;
  tk::SliderExtension::RegisterLuaValueChanged(inner, std::move(luaFunc), std::move(args));
  return true;
}

}  // namespace hm
