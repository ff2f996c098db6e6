#pragma once

namespace hm {

// Pooled objects that want to know when they go back to the pool.
class IPoolObjectRecycle {
 public:
  virtual ~IPoolObjectRecycle() = default;
  virtual void OnBeforeRecycle() = 0;
};

}  // namespace hm
