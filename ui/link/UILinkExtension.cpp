/*
 * Finds a component on a link's node, answering from the entry's cached component while that still
 * resolves and passes the type test.
 */
#include "ui/link/UILinkExtension.h"

namespace hm {

pf::Component* UILinkExtension::Find(UILink* entry, const std::function<bool(const pf::Component*)>& isType,
                                     bool add, const std::function<pf::Component*(pf::Node*)>& make) {
  if (!entry) return nullptr;
  pf::Node* n = entry->LinkObj.Get();
  if (!n) return nullptr;
  if (pf::Component* cached = entry->component.Get(); cached && isType(cached)) return cached;
  pf::Component* found = nullptr;
  for (int i = 0; i < n->componentCount() && !found; ++i) {
    pf::Component* c = n->componentAt(i);
    if (c && !c->destroyed() && isType(c)) found = c;
  }
  if (!found && add && make) found = make(n);
  // A miss is stored as well, so a failed search empties the cache.
  entry->component = pf::Ref<pf::Component>(found);
  return found;
}

}  // namespace hm
