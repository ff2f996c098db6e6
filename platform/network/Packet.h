#pragma once
// Base of every message a network channel carries. Received packets come from the
// reference pool and go back to it once their handler has run.
#include "platform/framework/ReferencePool.h"

namespace pf {

class Packet : public IReference {
 public:
  // Handlers are routed by this id.
  virtual int Id() const = 0;
};

}  // namespace pf
