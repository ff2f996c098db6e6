/*
 * Bundles a monster's ids, cell and pose with a copy of the server's description, so the entity
 * can read them without going back to the source object.
 */
#pragma once
// A world-map monster.
#include <cstdint>

#include "foundation/entity/EntityData.h"
#include "foundation/entity/Monster.h"

namespace hm {

class MonsterData : public EntityData {
 public:
  MonsterData() = default;
  // guid and tid are stored as passed and not compared with the same fields in monster; the caller
  // keeps them in agreement.
  MonsterData(int entityId, int64_t guid, int tid, int tiledId, const Monster& monster, pf::Vec3 position,
              pf::Quat rotation)
      : EntityData(entityId), tiledId(tiledId), monster(monster), m_guid(guid), m_tid(tid) {
    m_Position = position;
    m_Rotation = rotation;
  }

  int TiledId() const { return tiledId; }
  // A snapshot taken at construction; later updates to the source object do not reach it.
  const Monster& Info() const { return monster; }
  int64_t Guid() const { return m_guid; }
  int Tid() const { return m_tid; }

  void Clear() override {
    EntityData::Clear();
    tiledId = 0;
    monster = Monster{};
    m_guid = 0;
    m_tid = 0;
  }

 private:
  int tiledId = 0;
  Monster monster{};
  int64_t m_guid = 0;
  int m_tid = 0;
};

}  // namespace hm
