#pragma once
// Hide the troop head widget of a cell. TiledID is the id of the cell
// object, read through EventTiledID(const T&) declared next to the cell type T (found by
// argument-dependent lookup where Create is called); 0 once the cell is gone.

#include "foundation/events/EventPayloadTypes.h"
#include "foundation/events/GameEventArgs.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class HiTiledTroopHeadArgs final : public GameEventArgs {
 public:
  static inline const int EventId = pf::EventClassId<HiTiledTroopHeadArgs>();
  int Id() const override { return EventId; }

  template <class T = hm::Tiled>
  static HiTiledTroopHeadArgs* Create(const pf::Ref<T>& tarTiled) {
    auto* e = pf::ReferencePool::Acquire<HiTiledTroopHeadArgs>();
    e->m_TarTiled = tarTiled;
    e->m_TiledIdOf = [](const hm::Tiled* t) -> int {
      return EventTiledID(*static_cast<const T*>(t));
    };
    return e;
  }
  void Clear() override {
    ClearRouting();
    m_TarTiled.Reset();
    m_TiledIdOf = nullptr;
  }

  const TiledRef& TarTiled() const { return m_TarTiled; }
  int TiledID() const override {
    const hm::Tiled* t = m_TarTiled.Get();
    return t && m_TiledIdOf ? m_TiledIdOf(t) : 0;
  }

 private:
  TiledRef m_TarTiled;
  int (*m_TiledIdOf)(const hm::Tiled*) = nullptr;
};

}  // namespace hm
