#pragma once

namespace hm {

// A node of a CycleLinkedList.
template <typename T>
struct CycleLinkNode {
  CycleLinkNode* next = nullptr;
  CycleLinkNode* prev = nullptr;
  T value{};
  const void* owner = nullptr;  // the list whose circle holds the node; null once removed
};

}  // namespace hm
