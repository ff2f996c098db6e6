/*
 * Grows one side of the canvas's own size, so that the result has the wanted aspect and still
 * covers the whole canvas. The canvas search begins at the parent, so a canvas on this node itself
 * is not used.
 */
#include "ui/widgets/AutoAdaptRec.h"

#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"

namespace hm {

void AutoAdaptRec::Start() {
  pf::Node* n = node();
  auto* rt = n ? dynamic_cast<pf::RectTransform*>(n->transform()) : nullptr;
  pf::Node* parent = n ? n->parent() : nullptr;
  auto* canvas = parent ? parent->GetComponentInParent<pf::Canvas>(true) : nullptr;
  pf::RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
  if (!rt || !canvasRect) return;
  const float a = AdaptRate;
  if (!(a > 0) || !std::isfinite(a)) return;
  const pf::Rect c = canvasRect->rect();
  float w = c.width, h = c.height;
  // With a rate of 2, a 1600 x 900 canvas (1.78) keeps its height and gives 1800 x 900; a 2400 x
  // 900 one (2.67) keeps its width and gives 2400 x 1200.
  if (a >= c.width / c.height) {
    w = c.height * a;
  } else {
    h = c.width / a;
  }
  rt->SetSizeWithCurrentAnchors(pf::RectTransform::Axis::Horizontal, w);
  rt->SetSizeWithCurrentAnchors(pf::RectTransform::Axis::Vertical, h);
}

}  // namespace hm
