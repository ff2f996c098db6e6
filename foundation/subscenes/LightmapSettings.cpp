/*
 * Defines the one shared light probes pointer, which starts out null.
 */
#include "foundation/subscenes/LightmapSettings.h"

namespace hm {

std::shared_ptr<LightProbes> LightmapSettings::lightProbes;

}  // namespace hm
