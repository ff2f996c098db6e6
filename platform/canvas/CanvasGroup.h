#pragma once
// Alpha, interaction and hit-test switches for a subtree. Groups multiply down the hierarchy
// up to a group that ignores its parents.
#include "platform/core/Component.h"

namespace pf {

class Node;

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  // False lets touches pass through the subtree to what lies behind it.
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Over the enabled groups on n and its parents.
  static bool AllowsRaycast(const Node* n);
  static bool AllowsInteraction(const Node* n);
  static float EffectiveAlpha(const Node* n);
};

}  // namespace pf
