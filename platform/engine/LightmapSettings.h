#pragma once
// The light probes in force for rendering (none by default). Main thread only.
#include <memory>

#include "platform/engine/LightProbes.h"

namespace pf {

class LightmapSettings {
 public:
  static std::shared_ptr<LightProbes> lightProbes;
};

}  // namespace pf
