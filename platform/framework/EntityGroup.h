#pragma once
// A named group of entities; its node is the parent of the group's entities.
#include <string>
#include <utility>

#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace pf {

class Node;

class EntityGroup {
 public:
  EntityGroup(std::string name, Node* root) : m_kName(std::move(name)), m_kRoot(root) {}
  const std::string& Name() const { return m_kName; }
  Node* Root() const { return m_kRoot.Get(); }
  int EntityCount() const { return m_iEntityCount; }

 private:
  friend class EntityComponent;
  std::string m_kName;
  Ref<Node> m_kRoot;
  int m_iEntityCount = 0;
};

}  // namespace pf
