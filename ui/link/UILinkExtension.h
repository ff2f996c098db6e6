#pragma once
// Component access through a link entry, cached in the entry: the cache holds one component,
// so asking one entry for two types in turn looks the node up each time.
#include <functional>

#include "platform/core/Node.h"
#include "ui/link/UILink.h"

namespace hm {

class UILinkExtension {
 public:
  // Null when the linked node is missing or destroyed, or carries no T.
  template <typename T>
  static T* GetComponent(UILink* entry) {
    return static_cast<T*>(Find(entry, [](const pf::Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
                                false, nullptr));
  }
  // The same, adding a T to the node when it has none.
  template <typename T>
  static T* AddComponent(UILink* entry) {
    return static_cast<T*>(Find(entry, [](const pf::Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
                                true, [](pf::Node* n) -> pf::Component* { return n->AddComponent<T>(); }));
  }
  // By a run-time type test (the Lua binding's classes).
  static pf::Component* GetComponent(UILink* entry, const std::function<bool(const pf::Component*)>& isType) {
    return Find(entry, isType, false, nullptr);
  }

 private:
  static pf::Component* Find(UILink* entry, const std::function<bool(const pf::Component*)>& isType, bool add,
                             const std::function<pf::Component*(pf::Node*)>& make);
};

}  // namespace hm
