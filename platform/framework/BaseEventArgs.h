#pragma once
// Base of every event carried by the event bus. Events are pooled: create them with
// ReferencePool::Acquire<T>() and hand them to Fire/FireNow, which release them after dispatch.
#include "platform/framework/ReferencePool.h"

namespace pf {

class BaseEventArgs : public IReference {
 public:
  virtual int Id() const = 0;
};

// A run-time id for an event class, distinct per class within the run. Ids come from one
// counter starting at EventClassIdBase, far above the fixed numbers (0, 1000.., 30000).
inline constexpr int EventClassIdBase = 20000000;
int NextEventClassId();

template <typename T>
int EventClassId() {
  static const int id = NextEventClassId();
  return id;
}

}  // namespace pf
