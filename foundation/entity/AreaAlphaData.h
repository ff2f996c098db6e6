/*
 * Holds what an overlay entity is shown with: an asset path, an Exchange value and the position
 * kept by the base.
 */
#pragma once
// Territory alpha overlay.
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"

namespace hm {

class AreaAlphaData : public EntityData {
 public:
  AreaAlphaData() = default;
  AreaAlphaData(int entityId, pf::Vec3 position, float exchange, std::string path)
      : EntityData(entityId), Exchange(exchange), path(std::move(path)) {
    // The base constructor is given just the id, so the inherited position is assigned here.
    m_Position = position;
  }

  const std::string& Path() const { return path; }
  void Clear() override {
    EntityData::Clear();
    Exchange = 0;
    path.clear();
  }

  float Exchange = 0;

 private:
  std::string path;
};

}  // namespace hm
