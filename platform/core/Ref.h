#pragma once
// Generation-checked handle: Get() returns nullptr once the object is destroyed.
// Cheap to copy and safe to keep after the object is gone. Main thread only.
#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace pf {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      ptr_ = p;
      slot_ = p->refSlot();
      gen_ = p->refGeneration();
    }
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

  T* Get() const {
    if (!ptr_) return nullptr;
    return detail::RefGeneration(slot_) == gen_ ? ptr_ : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() { *this = Ref(); }

  // Ref of a derived or unrelated type by dynamic_cast; empty when it does not match.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  // Destroyed objects compare equal to null, as the engine's do.
  template <typename U>
  bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

template <typename T>
Ref<T> MakeRef(T* p) { return Ref<T>(p); }

}  // namespace pf

