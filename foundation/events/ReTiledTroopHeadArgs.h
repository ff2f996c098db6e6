#pragma once
// Refresh the troop head widget of a cell that already has one. TiledID is the id of the cell
// object, read through EventTiledID(const T&) declared next to the cell type T (found by
// argument-dependent lookup where Create is called); 0 once the cell is gone.
#include <utility>

#include "foundation/events/EventPayloadTypes.h"
#include "foundation/events/GameEventArgs.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class ReTiledTroopHeadArgs final : public GameEventArgs {
 public:
  static inline const int EventId = pf::EventClassId<ReTiledTroopHeadArgs>();
  int Id() const override { return EventId; }

  template <class T = hm::Tiled>
  static ReTiledTroopHeadArgs* Create(TroopDataPtr troopInfo, const pf::Ref<T>& tarTiled) {
    auto* e = pf::ReferencePool::Acquire<ReTiledTroopHeadArgs>();
    e->m_TroopInfo = std::move(troopInfo);
    e->m_TarTiled = tarTiled;
    e->m_TiledIdOf = [](const hm::Tiled* t) -> int {
      return EventTiledID(*static_cast<const T*>(t));
    };
    return e;
  }
  void Clear() override {
    ClearRouting();
    m_TroopInfo.reset();
    m_TarTiled.Reset();
    m_TiledIdOf = nullptr;
  }

  const TroopDataPtr& TroopInfo() const { return m_TroopInfo; }
  const TiledRef& TarTiled() const { return m_TarTiled; }
  int TiledID() const override {
    const hm::Tiled* t = m_TarTiled.Get();
    return t && m_TiledIdOf ? m_TiledIdOf(t) : 0;
  }

 private:
  TroopDataPtr m_TroopInfo;
  TiledRef m_TarTiled;
  int (*m_TiledIdOf)(const hm::Tiled*) = nullptr;
};

}  // namespace hm
