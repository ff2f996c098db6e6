#pragma once
// The game's retained-mode controls: their layout-file factories ("GameMain." + the class
// name) with the attributes below, in the order they apply, and their Lua classes.
//
//   GameMain.FillableBar          the plain element's attributes, "fill-amount" (1),
//                                 "fill-direction" (LeftToRight, RightToLeft, BottomToTop,
//                                 TopToBottom)
//   GameMain.FilledSlider         "low-value" (0), "high-value" (100), "page-size" (0),
//                                 "direction" (Horizontal, Vertical), "highlight-width-offset"
//                                 (0), then the plain element's
//   GameMain.GridLayoutGroup      the plain element's
//   GameMain.LocalizationLabel    "text", "language-key", "param-1", "param-2", "param-3", then
//                                 the plain element's
//   GameMain.ProgressComponent    the plain element's, "direction" (Horizontal, Vertical),
//                                 "value" (0), "lowValue" (0), "highValue" (100), "title"
//   GameMain.VerticalProgressBar  the bindable element's, "low-value" (0), "high-value" (100)
//
// Lua (under CS): FilledSlider, GridLayoutGroup, LocalizationLabel and VerticalProgressBar,
// each with New and the members of its class.
namespace pf {
class LuaState;
}

namespace hm {

class ToolkitWidgetTypes {
 public:
  // Registers the toolkit first, then the factories once; adds the Lua classes to every Lua
  // state the LuaHost creates (after the toolkit's own).
  static void Register();
  static void RegisterLua(pf::LuaState& state);
};

}  // namespace hm
