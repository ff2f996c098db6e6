#pragma once
// A strong reference to a Lua value in the registry of one LuaState. Copies share the
// reference; the last copy releases it: at once on the main thread, else at the state's next
// Tick. A reference outliving its state reads as nil.
#include <memory>
#include <mutex>
#include <vector>

struct lua_State;

namespace pf {

namespace detail {
// The part of a LuaState that references may outlive.
struct LuaCore {
  lua_State* L = nullptr;
  std::mutex mutex;
  std::vector<int> pendingUnrefs;
  void Unref(int ref);
  // Releases the references queued by other threads (main thread).
  void DrainUnrefs();
};
}  // namespace detail

class LuaRef {
 public:
  LuaRef() = default;
  // References the value at index (no stack change). Nil gives an empty reference.
  static LuaRef FromStack(lua_State* L, int index);

  // Pushes the value, or nil when empty or the state is gone (then returns false).
  bool Push(lua_State* L) const;
  bool valid() const;
  // The main thread of the owning state, or nullptr.
  lua_State* state() const;
  void Reset() { h_.reset(); }

 private:
  struct Holder {
    std::weak_ptr<detail::LuaCore> core;
    int ref = -1;
    ~Holder();
  };
  std::shared_ptr<Holder> h_;
};

}  // namespace pf
