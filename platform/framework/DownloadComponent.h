#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class DownloadComponent : public FrameworkComponent {
 public:
  DownloadComponent() { RegisterAs(this); }
};

}  // namespace pf
