#pragma once
// Registers the toolkit once: the asset types "pf.tk.TreeAsset" (layout files),
// "pf.tk.StyleSheet" and "pf.tk.PanelSettings"; the prefab component "UIDocument" (fields
// panelSettings, sourceAsset, sortingOrder); and the element factories of the toolkit's
// elements with their attributes (see FORMATS.md).
namespace pf::tk {

class ToolkitTypes {
 public:
  static void Register();

 private:
  static void RegisterAll();
};

}  // namespace pf::tk
