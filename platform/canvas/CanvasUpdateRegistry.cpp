/*
 * Keeps two program-wide queues, components awaiting layout and graphics awaiting a mesh, and
 * drains both in one pass. Registering only adds to a queue; PerformUpdate moves each queue into a
 * local vector before walking it, so callbacks can register again without disturbing the loop. The
 * layout queue is taken before the steps and the graphics queue after them, so a graphic queued by
 * a layout callback still gets its mesh in the same pass.
 */
#include "platform/canvas/CanvasUpdateRegistry.h"

#include <algorithm>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
namespace {

std::vector<Ref<Component>>& Queue() {
  static std::vector<Ref<Component>> queue;
  return queue;
}
std::vector<Ref<Graphic>>& Graphics() {
  static std::vector<Ref<Graphic>> graphics;
  return graphics;
}
bool g_rebuildingLayout = false;
// The elements of the update under way.
std::vector<Ref<Component>>* g_current = nullptr;

// Checked again at each step, because an earlier callback may have destroyed or disabled the
// component.
ICanvasElement* Live(const Ref<Component>& r) {
  Component* c = r.Get();
  if (!c || !c->isActiveAndEnabled()) return nullptr;
  return dynamic_cast<ICanvasElement*>(c);
}

}  // namespace

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
  auto* c = dynamic_cast<Component*>(element);
  if (!c || c->destroyed()) return false;
  auto& q = Queue();
  // Without canvas updates (no canvas in the world) the queue would keep gone elements.
  if (q.size() >= 64) q.erase(std::remove(q.begin(), q.end(), nullptr), q.end());
  if (std::find(q.begin(), q.end(), Ref<Component>(c)) == q.end()) q.push_back(c);
  return true;
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element) {
  auto* c = dynamic_cast<Component*>(element);
  if (!c) return;
  auto& q = Queue();
  q.erase(std::remove(q.begin(), q.end(), Ref<Component>(c)), q.end());
  // Entries of the running update are blanked, not erased: PerformUpdate walks that vector by
  // index, and erasing would shift the rest and skip one.
  if (g_current) std::replace(g_current->begin(), g_current->end(), Ref<Component>(c), Ref<Component>());
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Graphic* graphic) {
  if (!graphic || graphic->destroyed()) return;
  auto& g = Graphics();
  if (g.size() >= 64) g.erase(std::remove(g.begin(), g.end(), nullptr), g.end());
  if (std::find(g.begin(), g.end(), Ref<Graphic>(graphic)) == g.end()) g.push_back(graphic);
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return g_rebuildingLayout; }

void CanvasUpdateRegistry::PerformUpdate() {
  if (g_rebuildingLayout) return;
  g_rebuildingLayout = true;
  std::vector<Ref<Component>> current = std::move(Queue());
  // A moved-from vector is only guaranteed to be valid, not empty, hence the explicit clear.
  Queue().clear();
  g_current = &current;
  auto step = [&current](CanvasUpdate update) {
    for (size_t i = 0; i < current.size(); ++i)
      if (ICanvasElement* e = Live(current[i])) e->Rebuild(update);
  };
  step(CanvasUpdate::Prelayout);
  LayoutRebuilder::RebuildPending();
  step(CanvasUpdate::Layout);
  step(CanvasUpdate::PostLayout);
  // Dropped before LayoutComplete, so those callbacks see IsRebuildingLayout as false.
  g_rebuildingLayout = false;
  for (size_t i = 0; i < current.size(); ++i)
    if (ICanvasElement* e = Live(current[i])) e->LayoutComplete();
  g_current = nullptr;
  std::vector<Ref<Graphic>> graphics = std::move(Graphics());
  Graphics().clear();
  for (auto& g : graphics) {
    Graphic* graphic = g.Get();
    if (graphic && graphic->isActiveAndEnabled()) graphic->UpdateGeometry();
  }
}

}  // namespace pf
