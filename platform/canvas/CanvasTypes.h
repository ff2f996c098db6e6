#pragma once
// Registers the canvas components (and the engine's types) with the prefab loader, once: their
// type names, their serialised fields, and "rect" as the key of a node's RectTransform; and the
// asset type "pf.RichTextStyleSheet". Enumerations
// accept their value name ("ScreenSpaceCamera") or number.
//
//   {"name": "Btn", "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]},
//    "components": [{"type": "Image", "sprite": "Login\\btn", "color": "#FFFFFF"},
//                   {"type": "Button", "targetGraphic": ""}]}
namespace pf {

class CanvasTypes {
 public:
  static void Register();

 private:
  static void RegisterAll();
};

}  // namespace pf
