#pragma once
// One coloured piece of a city's border line: turned to the record's yaw, every renderer's
// "_MainColor" in the record's colour. Parked when hidden.
#include <memory>
#include <vector>

#include "foundation/entity/CityBorderData.h"
#include "foundation/entity/ParkedEntity.h"
#include "platform/core/Ref.h"

namespace pf {
class MeshRenderer;
}

namespace hm {

class CityBorderLogic : public ParkedEntity {
 public:
  std::shared_ptr<CityBorderData> _lineData;
  // Every mesh renderer below the node.
  std::vector<pf::Ref<pf::MeshRenderer>> _meshs;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
};

}  // namespace hm
