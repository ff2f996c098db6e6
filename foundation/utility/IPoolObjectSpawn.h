#pragma once

namespace hm {

// Pooled objects that want to know when they leave the pool.
class IPoolObjectSpawn {
 public:
  virtual ~IPoolObjectSpawn() = default;
  virtual void OnAfterSpawn() = 0;
};

}  // namespace hm
