/*
 * Gives Lua a handle on a widget event that stores how to find the event instead of a pointer to
 * it. Each call goes through Resolve, which yields null once the owner is gone. Listeners added
 * with a Lua function's identity are also noted in a static table, keyed by owner and member, so
 * separate handles to one event can remove each other's listeners by function.
 */
#pragma once
// A widget event (pf::UIEvent) for Lua, reached through its owner on every use:
//   button.onClick:AddListener(fn) -> id     fn gets the event's arguments
//   :RemoveListener(id | fn), :RemoveAllListeners(), :Invoke(...), .listenerCount
// Once the owner is destroyed the calls do nothing (AddListener returns 0).
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/UIEvent.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaFunction.h"

namespace hm {

template <typename... Args>
class LuaUIEvent {
 public:
  using Event = pf::UIEvent<Args...>;

  // The event `member` of `owner`.
  template <typename Owner>
  static std::shared_ptr<LuaUIEvent> Of(Owner* owner, Event Owner::*member) {
    // A null owner still yields a usable handle: with no resolver set, its calls find no event and
    // do nothing.
    auto e = std::make_shared<LuaUIEvent>();
    if (owner == nullptr) return e;
    // The byte offset separates several events of the same type in one owner, which share the
    // instance id.
    e->m_Key = {owner->GetInstanceID(),
                reinterpret_cast<const char*>(&(owner->*member)) - reinterpret_cast<const char*>(owner)};
    // Captures a Ref and not the raw pointer, so a handle kept by a script past the owner's
    // destruction resolves to null.
    e->m_Resolve = [ref = pf::Ref<Owner>(owner), member]() -> Event* {
      Owner* o = ref.Get();
      return o ? &(o->*member) : nullptr;
    };
    return e;
  }

  Event* Resolve() const { return m_Resolve ? m_Resolve() : nullptr; }

  // Returns the id that RemoveListener(int) takes, or 0 if nothing was added. With a null identity
  // the listener works but can only be removed by id or with all the others.
  int AddListener(std::function<void(Args...)> fn, const void* identity) {
    Event* e = Resolve();
    if (e == nullptr || !fn) return 0;
    const int id = e->AddListener(std::move(fn));
    if (identity) Added()[m_Key].push_back({id, identity});
    return id;
  }
  // The note is dropped even when the event no longer resolves, so the table does not keep the id.
  void RemoveListener(int id) {
    if (Event* e = Resolve()) e->RemoveListener(id);
    Forget([id](const Listener& l) { return l.id == id; });
  }
  // Removes every listener added with this function: if it was added twice, both ids go. The ids
  // are read from the table first, so Forget has to come last.
  void RemoveListener(const void* identity) {
    Event* e = Resolve();
    auto it = Added().find(m_Key);
    if (it == Added().end()) return;
    for (const Listener& l : it->second)
      if (l.identity == identity && e) e->RemoveListener(l.id);
    Forget([identity](const Listener& l) { return l.identity == identity; });
  }
  void RemoveAllListeners() {
    if (Event* e = Resolve()) e->RemoveAllListeners();
    Added().erase(m_Key);
  }
  int listenerCount() const {
    Event* e = Resolve();
    return e ? e->listenerCount() : 0;
  }

  // Binds the class under `name` (once per state).
  static void Register(pf::LuaState& state, std::string_view name) {
    using Self = LuaUIEvent;
    pf::LuaClass<Self>(state, name)
        .Method("AddListener",
                [](Self* self, const pf::LuaFunction& fn) {
                  // An empty function is turned away before a Holder is built around it.
                  if (!fn) return 0;
                  using Holder = typename pf::LuaStack<std::function<void(Args...)>>::Holder;
                  // Holder makes the Lua function callable with the event's arguments; the
                  // identity is passed beside it because a std::function cannot be compared with
                  // another.
                  return self->AddListener(Holder{fn}, fn.Identity());
                })
        .Method("RemoveListener", [](Self* self, int id) { self->RemoveListener(id); })
        .Method("RemoveListener", [](Self* self, const pf::LuaFunction& fn) { self->RemoveListener(fn.Identity()); })
        .Method("RemoveAllListeners", [](Self* self) { self->RemoveAllListeners(); })
        .Method("Invoke",
                [](Self* self, Args... args) {
                  if (Event* e = self->Resolve()) e->Invoke(args...);
                })
        .Property("listenerCount", [](Self* self) { return self->listenerCount(); });
  }

 private:
  struct Listener {
    int id;
    const void* identity;
  };
  using Key = std::pair<int, std::ptrdiff_t>;  // owner's instance id, the member's offset

  // Lua listeners by event, to remove them by function.
  static std::map<Key, std::vector<Listener>>& Added() {
    // One table per argument list, shared by all handles of that instantiation.
    static std::map<Key, std::vector<Listener>> added;
    return added;
  }
  template <typename Pred>
  void Forget(Pred pred) {
    // Drops a key along with its last listener, so no empty lists stay behind.
    auto it = Added().find(m_Key);
    if (it == Added().end()) return;
    std::erase_if(it->second, pred);
    if (it->second.empty()) Added().erase(it);
  }

  Key m_Key{0, 0};
  std::function<Event*()> m_Resolve;
};

}  // namespace hm
