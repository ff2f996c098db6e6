#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class ResourceComponent : public FrameworkComponent {
 public:
  ResourceComponent() { RegisterAs(this); }
};

}  // namespace pf
