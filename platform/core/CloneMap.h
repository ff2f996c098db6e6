#pragma once
// Original -> copy table of one Instantiate call.
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"

namespace pf {

namespace detail {
template <typename V>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename V>
struct IsVector : std::false_type {};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type {};
}  // namespace detail

class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  // The copy of original, or nullptr when original was not part of the copied tree.
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  // Re-targets ref at the copy of its object when that object was copied too.
  template <typename T>
  void Remap(Ref<T>& ref) const {
    T* p = ref.Get();
    if (!p) return;
    if (auto* c = dynamic_cast<T*>(Find(p))) ref = Ref<T>(c);
  }

  // Whether a value of type V holds references RemapAll re-targets: a Ref, a list of such
  // values, or a value with a Remap(const CloneMap&) member.
  template <typename V>
  static constexpr bool Remaps() {
    if constexpr (detail::IsRef<V>::value) {
      return true;
    } else if constexpr (requires(V& v, const CloneMap& m) { v.Remap(m); }) {
      return true;
    } else if constexpr (detail::IsVector<V>::value) {
      return Remaps<typename V::value_type>();
    } else {
      return false;
    }
  }
  // Re-targets every reference in value (see Remaps); other values are left alone.
  template <typename V>
  void RemapAll(V& value) const {
    if constexpr (detail::IsRef<V>::value) {
      Remap(value);
    } else if constexpr (requires(const CloneMap& m) { value.Remap(m); }) {
      value.Remap(*this);
    } else if constexpr (detail::IsVector<V>::value) {
      if constexpr (Remaps<typename V::value_type>())
        for (auto& e : value) RemapAll(e);
    }
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace pf
