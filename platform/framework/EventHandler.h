#pragma once
// A comparable event handler. Handlers take (sender, event): the sender is whatever the firer
// passed (may be null); the event is only valid during the call and must not be kept.
//
// Identity, used by Subscribe/Unsubscribe/Check:
//   EventHandler::Of<&T::OnFoo>(obj)     object + member function
//   EventHandler::Of<&FreeFunction>()    free (or static) function
//   EventHandler(owner, callable, key)   any callable; equal when owner and key are equal
#include <functional>
#include <utility>

namespace pf {

class BaseEventArgs;

class EventHandler {
 public:
  using Callable = std::function<void(void* sender, BaseEventArgs& e)>;

  EventHandler() = default;
  EventHandler(const void* owner, Callable fn, const void* key = nullptr)
      : m_pOwner(owner), m_pKey(key), m_kFn(std::move(fn)) {}

  template <auto Method, typename T>
  static EventHandler Of(T* object) {
    EventHandler h;
    if (object == nullptr) return h;
    h.m_pOwner = object;
    h.m_pKey = &Tag<Method>::id;
    h.m_pTarget = const_cast<void*>(static_cast<const void*>(object));
    h.m_pThunk = [](void* target, void* sender, BaseEventArgs& e) {
      (static_cast<T*>(target)->*Method)(sender, e);
    };
    return h;
  }

  template <auto Function>
  static EventHandler Of() {
    EventHandler h;
    h.m_pKey = &Tag<Function>::id;
    h.m_pThunk = [](void*, void* sender, BaseEventArgs& e) { Function(sender, e); };
    return h;
  }

  bool IsValid() const { return m_pThunk != nullptr || static_cast<bool>(m_kFn); }

  void operator()(void* sender, BaseEventArgs& e) const {
    if (m_pThunk != nullptr) {
      m_pThunk(m_pTarget, sender, e);
    } else if (m_kFn) {
      m_kFn(sender, e);
    }
  }

  bool operator==(const EventHandler& o) const {
    return m_pOwner == o.m_pOwner && m_pKey == o.m_pKey;
  }

  const void* Owner() const { return m_pOwner; }
  const void* Key() const { return m_pKey; }

 private:
  template <auto F>
  struct Tag {
    static inline const char id = 0;
  };
  using Thunk = void (*)(void* target, void* sender, BaseEventArgs& e);

  const void* m_pOwner = nullptr;
  const void* m_pKey = nullptr;
  void* m_pTarget = nullptr;
  Thunk m_pThunk = nullptr;
  Callable m_kFn;
};

}  // namespace pf
