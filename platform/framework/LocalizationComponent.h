#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class LocalizationComponent : public FrameworkComponent {
 public:
  LocalizationComponent() { RegisterAs(this); }
};

}  // namespace pf
