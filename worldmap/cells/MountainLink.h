#pragma once
// The detail presets of a cell's ground model: one node per detail row, in row-id order.
// Prefab type "MountainLink": "MountainPreset" (list of node paths).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace hm {

class MountainLink : public pf::Component {
 public:
  static void RegisterType();

  std::vector<pf::Ref<pf::Node>> MountainPreset;
};

}  // namespace hm
