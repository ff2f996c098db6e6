#pragma once
// A list of listeners of a component's event (a click, a changed value, a finished clip).
// Persistent listeners stand for bindings made in the layout: they run first, and neither
// RemoveListener nor RemoveAllListeners touches them. Run-time listeners follow in the order
// they were added. Listeners added or removed while the event runs take effect at its next
// invocation. Copying a component does not copy its listeners.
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

  // A run-time listener; returns an id for RemoveListener.
  int AddListener(Listener fn) { return Add(std::move(fn), false); }
  // A listener bound by the layout.
  int AddPersistentListener(Listener fn) { return Add(std::move(fn), true); }
  // Removes a run-time listener.
  bool RemoveListener(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->id == id && !it->persistent) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  // Removes every run-time listener.
  void RemoveAllListeners() {
    std::erase_if(entries_, [](const Entry& e) { return !e.persistent; });
  }
  int listenerCount() const { return static_cast<int>(entries_.size()); }
  int persistentListenerCount() const {
    int n = 0;
    for (const auto& e : entries_) n += e.persistent ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) const {
    const auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (e.persistent && e.fn) e.fn(args...);
    for (const auto& e : snapshot)
      if (!e.persistent && e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    bool persistent;
  };
  int Add(Listener fn, bool persistent) {
    const int id = ++lastId_;
    entries_.push_back({id, std::move(fn), persistent});
    return id;
  }
  std::vector<Entry> entries_;
  int lastId_ = 0;
};

}  // namespace pf
