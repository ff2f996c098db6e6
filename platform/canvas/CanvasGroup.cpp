/*
 * Answers alpha, hit-test and interaction questions for a node by walking the enabled groups from
 * it up to the root.
 */
#include "platform/canvas/CanvasGroup.h"

#include "platform/core/Node.h"

namespace pf {
namespace {
// Stops at once when fn returns false. ignoreParentGroups stops the climb only after the other
// groups on the same node were visited.
template <typename F>
void ForEachGroup(const Node* n, F&& fn) {
  for (; n; n = n->parent()) {
    bool stop = false;
    for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

bool CanvasGroup::AllowsRaycast(const Node* n) {
  bool ok = true;
  // The assigned value is both the answer and the signal to go on, so the first blocking group
  // decides.
  ForEachGroup(n, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

bool CanvasGroup::AllowsInteraction(const Node* n) {
  bool ok = true;
  ForEachGroup(n, [&](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

float CanvasGroup::EffectiveAlpha(const Node* n) {
  float a = 1.0f;
  ForEachGroup(n, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

}  // namespace pf
