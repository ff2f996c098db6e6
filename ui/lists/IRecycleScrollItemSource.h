#pragma once
// Gives a recycling list its item nodes and takes them back.

namespace pf {
class Node;
}

namespace hm {

class IRecycleScrollItemSource {
 public:
  virtual ~IRecycleScrollItemSource() = default;
  // A node for the data index, or null.
  virtual pf::Node* Alloc(int iIndex) = 0;
  // Takes the node back, out of the list's content.
  virtual void Dealloc(pf::Node* kItem) = 0;
};

}  // namespace hm
