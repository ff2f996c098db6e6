#include "platform/canvas/Graphic.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/ICanvasRaycastFilter.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"

namespace pf {

RectTransform* Graphic::rectTransform() const {
  return node() ? dynamic_cast<RectTransform*>(node()->transform()) : nullptr;
}

Canvas* Graphic::canvas() const {
  for (const Node* n = node(); n; n = n->parent())
    for (Canvas* c : n->GetComponents<Canvas>())
      if (c->enabled()) return c;
  return nullptr;
}

float Graphic::visibleAlpha() const { return color.a * rendererAlpha * CanvasGroup::EffectiveAlpha(node()); }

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

}  // namespace pf
