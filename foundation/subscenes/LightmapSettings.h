#pragma once
// The light probes in force for rendering (none by default). Main thread only.
#include <memory>

#include "foundation/subscenes/LightProbes.h"

namespace hm {

class LightmapSettings {
 public:
  static std::shared_ptr<LightProbes> lightProbes;
};

}  // namespace hm
