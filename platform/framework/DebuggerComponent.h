#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class DebuggerComponent : public FrameworkComponent {
 public:
  DebuggerComponent() { RegisterAs(this); }
};

}  // namespace pf
