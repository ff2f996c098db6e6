#pragma once
// Base of everything a canvas draws (images, texts): colour, the renderer's alpha, and
// whether touches may hit it.
#include <functional>
#include <memory>

#include "platform/canvas/UIEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pf {

class Camera;
class Canvas;
class Material;
class RectTransform;

class Graphic : public Component {
 public:

  Color color = Color::white();
  bool raycastTarget = true;
  // The canvas renderer's own alpha (toggles fade their check mark with it).
  float rendererAlpha = 1.0f;
  // The material it draws with (shared); null for the canvas's default material.
  std::shared_ptr<Material> material;

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above the node.
  Canvas* canvas() const;
  // Colour alpha times renderer alpha times the canvas groups above.
  float visibleAlpha() const;

  // Whether the filters on the node and above it (canvas groups, masks) let a hit at the screen
  // point through. The caller has checked the graphic's own rectangle.
  virtual bool Raycast(Vec2 screenPoint, const Camera* eventCamera) const;

  // Layout inputs changed: listeners run and the layout around it is queued for rebuild.
  void SetLayoutDirty();
  int RegisterDirtyLayoutCallback(std::function<void()> fn) { return onLayoutDirty_.AddListener(std::move(fn)); }
  void UnregisterDirtyLayoutCallback(int id) { onLayoutDirty_.RemoveListener(id); }

  void OnEnable() override { SetLayoutDirty(); }
  void OnDisable() override { SetLayoutDirty(); }

 private:
  UIEvent<> onLayoutDirty_;
};

}  // namespace pf
