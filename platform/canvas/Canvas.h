#pragma once
// Root of a UI tree. A root canvas in screen space sizes its RectTransform to the screen
// (divided by its scale factor) and places it: in overlay mode (or camera mode without a
// camera) one canvas unit times the scale factor is one screen pixel and world x/y are screen
// pixels; in camera mode it faces the render camera at planeDistance and fills its view.
// Nested canvases inherit the root's sorting order unless they override it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/engine/Camera.h"

namespace pf {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  int sortingOrder = 0;
  bool overrideSorting = false;
  // Used when the node has no enabled CanvasScaler.
  float scaleFactor = 1.0f;

  // The named sorting layer it draws on (pf::SortingLayers), "Default" at first.
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  // An unknown name logs a warning and leaves the layer unchanged.
  bool SetSortingLayerName(const std::string& name);

  RectTransform* rectTransform() const;
  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The sorting order it draws with: its own when root or overriding, else its parent's.
  int renderSortingOrder() const;
  // The camera that turns screen points into this canvas's space; nullptr for overlay.
  Camera* eventCamera() const;
  // The scale factor in use (from the CanvasScaler when there is one).
  float currentScaleFactor() const;

  // Sizes and places a root screen-space canvas for the current screen.
  void UpdateRootRect();
  // Every enabled root canvas updated, then the canvas update (CanvasUpdateRegistry): the
  // registered elements' steps around the pending layout rebuild.
  static void ForceUpdateCanvases();
  // Enabled canvases, in enable order.
  static std::vector<Canvas*> allCanvases();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CanvasTypes;  // registers the private fields
  std::string sortingLayerName_ = "Default";
};

}  // namespace pf
