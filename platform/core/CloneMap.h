#pragma once
// Original -> copy table of one Instantiate call.
#include <unordered_map>

#include "platform/core/Ref.h"

namespace pf {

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

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace pf
