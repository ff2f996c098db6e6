/*
 * Describes one hex cell piece by its array index, map position, type and configuration id, with
 * the world position in the base record.
 */
#pragma once
// A hex cell piece.
#include <utility>
#include <vector>

#include "foundation/entity/EntityData.h"

namespace hm {

class TiledData : public EntityData {
 public:
  TiledData() = default;
  TiledData(int entityId, int arrayId, pf::Vec3 worldPosition, std::vector<int> mapPos, int tid, int configId)
      : EntityData(entityId), arrayid(arrayId), pos(std::move(mapPos)), tid(tid), configid(configId) {
    m_Position = worldPosition;
  }

  int ArrayID() const { return arrayid; }
  // Empty on a default or cleared record, so check the size before indexing.
  const std::vector<int>& Pos() const { return pos; }
  int Tid() const { return tid; }
  int ConfigId() const { return configid; }

  void Clear() override {
    EntityData::Clear();
    // 0 is also a possible array index, so a cleared record cannot be recognised by this field
    // alone.
    arrayid = 0;
    pos.clear();
    tid = 0;
    configid = 0;
  }

 private:
  int arrayid = 0;
  std::vector<int> pos;
  int tid = 0;
  int configid = 0;
};

}  // namespace hm
