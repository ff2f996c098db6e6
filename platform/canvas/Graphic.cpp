/*
 * Supplies the shared behaviour of drawn canvas elements: finding their canvas, combining alpha,
 * filtering hits and building a default quad. Changes go out through two separate routes, one
 * queueing layout and one queueing the mesh, so a change that affects both has to call both.
 */
#include "platform/canvas/Graphic.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/ICanvasRaycastFilter.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"

namespace pf {

RectTransform* Graphic::rectTransform() const {
  return node() ? dynamic_cast<RectTransform*>(node()->transform()) : nullptr;
}

// Checks the node itself first, so a nested canvas wins over the root. A disabled canvas is passed
// over and the search goes on upwards.
Canvas* Graphic::canvas() const {
  for (const Node* n = node(); n; n = n->parent())
    for (Canvas* c : n->GetComponents<Canvas>())
      if (c->enabled()) return c;
  return nullptr;
}

float Graphic::visibleAlpha() const { return color.a * rendererAlpha * CanvasGroup::EffectiveAlpha(node()); }

// One refusal anywhere up to the top of the tree is enough. Disabled or inactive filters have no
// say.
bool Graphic::Raycast(Vec2 screenPoint, const Camera* eventCamera) const {
  if (!CanvasGroup::AllowsRaycast(node())) return false;
  for (const Node* n = node(); n; n = n->parent()) {
    for (ICanvasRaycastFilter* f : n->GetComponents<ICanvasRaycastFilter>()) {
      auto* c = dynamic_cast<Component*>(f);
      if (c && c->isActiveAndEnabled() && !f->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
  }
  return true;
}

void Graphic::SetLayoutDirty() {
  onLayoutDirty_.Invoke();
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetVerticesDirty() { CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this); }

void Graphic::UpdateGeometry() {
  // Without clearing, the old vertices would stay and the fixed indices of the default quad would
  // point at them.
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  ++meshRebuilds_;
}

Rect Graphic::GetPixelAdjustedRect() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c(color);
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
  // Both triangles share the diagonal from vertex 0, bottom left, to vertex 2, top right.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

}  // namespace pf
