#pragma once
// The settings of a mountain-range template: curve samples per segment, width base, the
// piece materials, the piece styles (used in turn) and the material of each piece in turn
// (indices into materials).
//
// Prefab type "RangeData": "mSmooth", "mScaleBase", "materials" (material asset keys or
// inline materials), "mWidths" (list of RangeWandR), "mUVrepeat" (list of int).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "worldmap/model/RangeWandR.h"

namespace pf {
class Material;
}  // namespace pf

namespace hm {

class RangeData : public pf::Component {
 public:
  static void RegisterType();

  int mSmooth = 1;
  int mScaleBase = 1;
  std::vector<std::shared_ptr<pf::Material>> materials;
  std::vector<RangeWandR> mWidths;
  std::vector<int> mUVrepeat;
};

}  // namespace hm
