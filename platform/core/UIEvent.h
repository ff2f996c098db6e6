#pragma once
// A list of listeners of a component's event (a click, a changed value, a finished clip).
// Listeners are called in the order they were added; listeners added or removed while the
// event runs take effect at its next invocation. Copying a component does not copy its
// listeners.
#include <functional>
#include <utility>
#include <vector>

namespace pf {

template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UIEvent() = default;
  UIEvent(const UIEvent&) {}
  UIEvent& operator=(const UIEvent&) { return *this; }

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    const int id = ++lastId_;
    entries_.push_back({id, std::move(fn)});
    return id;
  }
  bool RemoveListener(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->id == id) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { entries_.clear(); }
  int listenerCount() const { return static_cast<int>(entries_.size()); }

  void Invoke(Args... args) const {
    const auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> entries_;
  int lastId_ = 0;
};

}  // namespace pf
