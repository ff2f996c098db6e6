#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class ConfigComponent : public FrameworkComponent {
 public:
  ConfigComponent() { RegisterAs(this); }
};

}  // namespace pf
