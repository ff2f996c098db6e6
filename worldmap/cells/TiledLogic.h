#pragma once
// Entity logic of a cell tile: it stands at the cell's world position, writes the cell's ids
// into the node's TiledsData and is parked when the entity service hides it.
#include <memory>

#include "foundation/entity/ParkedEntity.h"
#include "foundation/entity/TiledData.h"
#include "platform/core/Ref.h"

namespace hm {

class TiledsData;

class TiledLogic : public ParkedEntity {
 public:
  std::shared_ptr<TiledData> m_data;
  pf::Ref<TiledsData> tilecomp;
  const std::shared_ptr<TiledData>& Data() const { return m_data; }

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
};

}  // namespace hm
