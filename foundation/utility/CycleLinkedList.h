#pragma once
// Circular doubly linked list with a movable head. The list owns its nodes for its whole life,
// so a removed node keeps its links and stays readable. Main thread only.
#include <memory>
#include <vector>

#include "foundation/utility/CycleLinkNode.h"

namespace hm {

template <typename T>
class CycleLinkedList {
 public:
  using Node = CycleLinkNode<T>;

  CycleLinkedList() = default;
  CycleLinkedList(const CycleLinkedList&) = delete;
  CycleLinkedList& operator=(const CycleLinkedList&) = delete;

  // Links a new node in just before head (at the tail of the circle).
  void insert(T value) {
    m_kNodes.push_back(std::make_unique<Node>());
    Node* node = m_kNodes.back().get();
    node->value = std::move(value);
    node->owner = this;
    if (!head) {
      head = node->next = node->prev = node;
      return;
    }
    node->next = head;
    node->prev = head->prev;
    head->prev->next = node;
    head->prev = node;
  }

  // Unlinks the node; removing the head moves it on, removing the last node empties the list.
  // A node that is not in this circle is ignored.
  void Remove(Node* _linknode) {
    if (!_linknode || _linknode->owner != this) return;
    _linknode->owner = nullptr;
    if (_linknode->next == _linknode) {
      head = nullptr;
      return;
    }
    _linknode->prev->next = _linknode->next;
    _linknode->next->prev = _linknode->prev;
    if (head == _linknode) head = _linknode->next;
  }

  void next() {
    if (head) head = head->next;
  }
  void prev() {
    if (head) head = head->prev;
  }
  Node* Head() const { return head; }

  Node* head = nullptr;
  Node* end = nullptr;  // never set

 private:
  std::vector<std::unique_ptr<Node>> m_kNodes;
};

}  // namespace hm
