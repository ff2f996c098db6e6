/*
 * Turns a pointer position into hits on one canvas. The whole tree under the root canvas is walked
 * to number the graphics, those owned by this canvas are kept, and each passes through tests of
 * facing, rectangle, filters and clip range before a result is appended.
 */
#include "platform/canvas/GraphicRaycaster.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/Node.h"

namespace pf {
namespace {

// Graphics of a root canvas's tree in draw order (parents before children, siblings in
// order), each with the canvas it belongs to.
void Walk(Node& n, Canvas* owner, int& depth, const Canvas& wanted, std::vector<std::pair<Graphic*, int>>& out) {
  if (!n.activeInHierarchy()) return;
  // The first enabled canvas on a node takes over as owner for that node's graphics and everything
  // below it.
  for (Canvas* c : n.GetComponents<Canvas>())
    if (c->enabled()) {
      owner = c;
      break;
    }
  for (Graphic* g : n.GetComponents<Graphic>()) {
    if (!g->isActiveAndEnabled()) continue;
    // The number advances for graphics of other canvases too, so depths found by raycasters under
    // the same root can be compared. With two graphics before a nested canvas, its first graphic
    // gets 2.
    const int d = depth++;
    if (owner == &wanted) out.push_back({g, d});
  }
  for (int i = 0; i < n.childCount(); ++i) Walk(*n.GetChild(i), owner, depth, wanted, out);
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const { return node() ? node()->GetComponent<Canvas>() : nullptr; }

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  Canvas* root = c->rootCanvas();
  if (!root->node()) return;
  Camera* cam = c->eventCamera();
  const Vec2 screen = eventData.position;
  if (cam && !cam->pixelRect().Contains(screen)) return;

  std::vector<std::pair<Graphic*, int>> graphics;
  int depth = 0;
  Walk(*root->node(), nullptr, depth, *c, graphics);
  const Vec3 viewDir = cam ? cam->transform()->forward() : Vec3::forward();
  for (auto [g, d] : graphics) {
    if (!g->raycastTarget) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    // Zero means the graphic is seen edge-on, and it is skipped like one facing away.
    if (ignoreReversedGraphics && Vec3::Dot(viewDir, rt->forward()) <= 0) continue;
    if (!RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam)) continue;
    if (!g->Raycast(screen, cam)) continue;
    RaycastResult r;
    r.node = g->node();
    r.graphic = g;
    r.canvas = c;
    r.camera = cam;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, screen, cam, r.worldPosition);
    // Measured along the view direction, not as a straight line to the point, which makes it
    // comparable with the clip planes.
    r.distance = cam ? Vec3::Dot(r.worldPosition - cam->transform()->position(), viewDir) : 0.0f;
    if (cam && (r.distance < cam->nearClipPlane || r.distance > cam->farClipPlane)) continue;
    r.sortingOrder = c->renderSortingOrder();
    r.depth = d;
    r.rootId = root->GetInstanceID();
    r.screenPosition = screen;
    results.push_back(std::move(r));
  }
}

}  // namespace pf
