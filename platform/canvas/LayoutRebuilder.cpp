/*
 * Finds the root of a dirty layout, queues it once, and rebuilds it in four passes over its
 * subtree. Calculate visits children before their parent, Control visits the parent first, and
 * each pass looks only at active nodes and enabled components. A shared flag makes marks raised
 * during a rebuild count for nothing.
 */
#include "platform/canvas/LayoutRebuilder.h"

#include <algorithm>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/LayoutInterfaces.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"

namespace pf {
namespace {

std::vector<Ref<RectTransform>>& Pending() {
  static std::vector<Ref<RectTransform>> pending;
  return pending;
}
bool g_rebuilding = false;

template <typename T>
std::vector<T*> Live(const Node& n) {
  std::vector<T*> out;
  for (T* t : n.GetComponents<T>()) {
    auto* c = dynamic_cast<Component*>(t);
    if (c && c->isActiveAndEnabled()) out.push_back(t);
  }
  return out;
}

bool HasGroup(const Node* n) { return n && n->activeInHierarchy() && !Live<ILayoutGroup>(*n).empty(); }
bool HasController(const Node* n) { return n && n->activeInHierarchy() && !Live<ILayoutController>(*n).empty(); }

template <typename F>
void Calculate(Node& n, F&& fn) {
  if (!n.activeInHierarchy()) return;
  // Without a group the children's sizes have no reader here, so the descent stops; the node's own
  // elements are still asked.
  if (HasGroup(&n)) {
    for (int i = 0; i < n.childCount(); ++i) Calculate(*n.GetChild(i), fn);
  }
  for (ILayoutElement* e : Live<ILayoutElement>(n)) fn(*e);
}

template <typename F>
void Control(Node& n, F&& fn) {
  if (!n.activeInHierarchy()) return;
  auto controllers = Live<ILayoutController>(n);
  if (controllers.empty()) return;
  // Self controllers go first, so a group on the same node places its children in the rectangle
  // they have already sized.
  for (ILayoutController* c : controllers)
    if (dynamic_cast<ILayoutSelfController*>(c)) fn(*c);
  for (ILayoutController* c : controllers)
    if (!dynamic_cast<ILayoutSelfController*>(c)) fn(*c);
  for (int i = 0; i < n.childCount(); ++i) Control(*n.GetChild(i), fn);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root || !root->node() || root->destroyed()) return;
  Node& n = *root->node();
  // Only the outermost call clears the flag; a nested rebuild must leave it set for the one still
  // running.
  const bool outer = !g_rebuilding;
  g_rebuilding = true;
  Calculate(n, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  Control(n, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
  // Vertical inputs come after the horizontal pass, so heights can depend on the widths just set.
  Calculate(n, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  Control(n, [](ILayoutController& c) { c.SetLayoutVertical(); });
  if (outer) g_rebuilding = false;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  // Sizes set by a running rebuild are its own output, not new work.
  if (g_rebuilding || !rect || !rect->node() || rect->node()->detached()) return;
  // Climbs while the direct parent has a live group; the first parent without one ends the chain.
  Node* root = rect->node();
  while (HasGroup(root->parent())) root = root->parent();
  if (root == rect->node() && !HasController(root)) return;
  auto* rt = dynamic_cast<RectTransform*>(root->transform());
  if (!rt) return;
  auto& p = Pending();
  if (std::find(p.begin(), p.end(), Ref<RectTransform>(rt)) == p.end()) p.push_back(rt);
}

void LayoutRebuilder::RebuildPending() {
  // The list is taken out before rebuilding, so the loop does not walk a list that can change
  // under it.
  auto roots = std::move(Pending());
  Pending().clear();
  for (auto& r : roots)
    if (RectTransform* rt = r.Get()) ForceRebuildLayoutImmediate(rt);
}

int LayoutRebuilder::pendingCount() {
  return static_cast<int>(std::count_if(Pending().begin(), Pending().end(), [](const Ref<RectTransform>& r) { return r.Get(); }));
}

}  // namespace pf
