/*
 * Ties a callback's registration to the handle through a weak pointer, with id 0 for a handle that
 * holds nothing. Moving zeroes the source's id, so just one handle removes the callback.
 */
#include "platform/core/PhaseHook.h"

#include "platform/core/PhaseHooks.h"

namespace pf {

PhaseHook::PhaseHook(PhaseHook&& o) noexcept : hooks_(std::move(o.hooks_)), id_(o.id_) { o.id_ = 0; }

PhaseHook& PhaseHook::operator=(PhaseHook&& o) noexcept {
  if (this != &o) {
    Reset();
    hooks_ = std::move(o.hooks_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

PhaseHook::~PhaseHook() { Reset(); }

void PhaseHook::Reset() {
  if (id_ == 0) return;
  if (auto h = hooks_.lock()) h->Remove(id_);
  hooks_.reset();
  id_ = 0;
}

bool PhaseHook::active() const { return id_ != 0 && !hooks_.expired(); }

}  // namespace pf
