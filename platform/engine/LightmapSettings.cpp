/*
 * Defines the process-wide light-probe pointer, which starts out null.
 */
#include "platform/engine/LightmapSettings.h"

namespace pf {

std::shared_ptr<LightProbes> LightmapSettings::lightProbes;

}  // namespace pf
