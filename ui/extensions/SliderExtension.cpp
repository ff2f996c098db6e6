/*
 * Keeps at most one Lua listener on a slider's value by clearing the run-time listeners before
 * adding. An empty function only clears, which is also what RemoveAllClick does: it acts on value
 * changes.
 */
#include "ui/extensions/SliderExtension.h"

#include <utility>

#include "platform/canvas/Slider.h"
#include "ui/extensions/CanvasExtensionUtility.h"

namespace hm {

void SliderExtension::RegisterLuaValueChanged(pf::Slider* slider, pf::LuaFunction luaFunc, pf::LuaVarArgs args) {
  if (slider == nullptr) return;
  slider->onValueChanged.RemoveAllListeners();
  if (luaFunc) slider->onValueChanged.AddListener(CanvasExtensionUtility::Package<float>(std::move(luaFunc), std::move(args)));
}

void SliderExtension::RemoveAllClick(pf::Slider* slider) {
  if (slider != nullptr) slider->onValueChanged.RemoveAllListeners();
}

}  // namespace hm
