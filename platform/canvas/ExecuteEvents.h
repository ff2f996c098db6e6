#pragma once
// Delivery of one event kind to the handlers on a node.
//   ExecuteEvents::Execute(node, data, &IPointerClickHandler::OnPointerClick)
#include "platform/canvas/EventHandlers.h"
#include "platform/core/Node.h"

namespace pf {

class ExecuteEvents {
 public:
  // Calls every enabled handler of kind H on the node; false when there was none.
  template <typename H, typename D>
  static bool Execute(Node* node, D& data, void (H::*method)(D&)) {
    if (!node || !node->activeInHierarchy()) return false;
    bool any = false;
    for (H* h : node->GetComponents<H>()) {
      auto* c = dynamic_cast<Component*>(h);
      if (!c || !c->isActiveAndEnabled()) continue;
      (h->*method)(data);
      any = true;
    }
    return any;
  }
  // Executes on the first node from node upwards that handles H; returns that node.
  template <typename H, typename D>
  static Node* ExecuteHierarchy(Node* node, D& data, void (H::*method)(D&)) {
    Node* target = GetEventHandler<H>(node);
    if (target) Execute(target, data, method);
    return target;
  }
  template <typename H>
  static bool CanHandle(const Node* node) {
    if (!node || !node->activeInHierarchy()) return false;
    for (H* h : node->GetComponents<H>()) {
      auto* c = dynamic_cast<Component*>(h);
      if (c && c->isActiveAndEnabled()) return true;
    }
    return false;
  }
  // The first node from node upwards with an enabled handler of kind H, or nullptr.
  template <typename H>
  static Node* GetEventHandler(Node* node) {
    for (Node* n = node; n; n = n->parent())
      if (CanHandle<H>(n)) return n;
    return nullptr;
  }
};

}  // namespace pf
