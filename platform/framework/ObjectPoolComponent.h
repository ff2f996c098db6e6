#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class ObjectPoolComponent : public FrameworkComponent {
 public:
  ObjectPoolComponent() { RegisterAs(this); }
};

}  // namespace pf
