#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class DataTableComponent : public FrameworkComponent {
 public:
  DataTableComponent() { RegisterAs(this); }
};

}  // namespace pf
