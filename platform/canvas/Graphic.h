#pragma once
// Base of everything a canvas draws (images, texts): colour, the renderer's alpha, whether
// touches may hit it, and its mesh. SetVerticesDirty queues the mesh for the canvas update,
// which rebuilds it after the layout pass (also Canvas::ForceUpdateCanvases): the buffer is
// cleared and filled by OnPopulateMesh (by default one quad over the rectangle in the colour).
#include <functional>
#include <memory>

#include "platform/canvas/UIEvent.h"
#include "platform/canvas/VertexHelper.h"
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

  // Mesh inputs changed: the mesh is rebuilt in the next canvas update.
  void SetVerticesDirty();
  // Rebuilds the mesh now.
  void UpdateGeometry();
  // The mesh of the last rebuild.
  const VertexHelper& mesh() const { return mesh_; }
  int meshRebuildCount() const { return meshRebuilds_; }
  // The rectangle it draws in, in the rectangle's local space (no pixel snapping here).
  Rect GetPixelAdjustedRect() const;

  void OnEnable() override {
    SetLayoutDirty();
    SetVerticesDirty();
  }
  void OnDisable() override { SetLayoutDirty(); }

 protected:
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  VertexHelper mesh_;
  int meshRebuilds_ = 0;
  UIEvent<> onLayoutDirty_;
};

}  // namespace pf
