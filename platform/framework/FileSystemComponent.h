#pragma once
// Service slot held for the game; it has no operations yet.
#include "platform/framework/FrameworkComponent.h"

namespace pf {

class FileSystemComponent : public FrameworkComponent {
 public:
  FileSystemComponent() { RegisterAs(this); }
};

}  // namespace pf
