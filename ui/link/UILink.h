#pragma once
// One named link of a GUILink: the node it points at, and a cache of the last component
// fetched through it.
#include <string>

#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace hm {

struct UILink {
  std::string Name;
  std::string Tips;
  pf::Ref<pf::Node> LinkObj;
  pf::Ref<pf::Component> component;
  pf::Ref<pf::Node> Root;
  int HashID = 0;

  // In a copied tree the nodes follow the copy; the cache starts empty.
  void Remap(const pf::CloneMap& map) {
    map.Remap(LinkObj);
    map.Remap(Root);
    component.Reset();
  }
};

}  // namespace hm
