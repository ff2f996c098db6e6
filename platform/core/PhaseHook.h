#pragma once
// RAII handle of a World::OnPhase callback: the callback is unhooked when the handle is
// destroyed or reset. Safe to outlive the world.
#include <cstdint>
#include <memory>

namespace pf {

namespace detail {
struct PhaseHooks;
}

class PhaseHook {
 public:
  PhaseHook() = default;
  PhaseHook(PhaseHook&& o) noexcept;
  PhaseHook& operator=(PhaseHook&& o) noexcept;
  PhaseHook(const PhaseHook&) = delete;
  PhaseHook& operator=(const PhaseHook&) = delete;
  ~PhaseHook();

  void Reset();
  bool active() const;

 private:
  friend class World;
  PhaseHook(std::weak_ptr<detail::PhaseHooks> hooks, uint64_t id) : hooks_(std::move(hooks)), id_(id) {}
  std::weak_ptr<detail::PhaseHooks> hooks_;
  uint64_t id_ = 0;
};

}  // namespace pf
