#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class DataNodeComponent : public FrameworkComponent {
 public:
  DataNodeComponent() { RegisterAs(this); }
};

}  // namespace pf
