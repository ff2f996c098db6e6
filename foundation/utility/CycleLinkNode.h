#pragma once

namespace hm {

// A node of a CycleLinkedList.
template <typename T>
struct CycleLinkNode {
  CycleLinkNode() = default;
  explicit CycleLinkNode(const T& data) : value(data) {}

  // Links the previous and the next node to each other. The node keeps its own links, and a
  // list whose circle holds it is not told: nodes of a list leave it through Remove.
  void Delete() {
    if (prev) prev->next = next;
    if (next) next->prev = prev;
  }

  CycleLinkNode* next = nullptr;
  CycleLinkNode* prev = nullptr;
  T value{};
  const void* owner = nullptr;  // the list whose circle holds the node; null once removed
};

}  // namespace hm
