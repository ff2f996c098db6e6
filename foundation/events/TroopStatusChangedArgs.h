#pragma once
// A troop object on the map was shown or changed status. EntityID and Guid are read from the
// troop object when asked (not when fired) and are 0 once it is gone. The object's type T
// provides them through the free functions EventEntityID(const T&) and EventGuid(const T&),
// declared next to T and found by argument-dependent lookup where Create is called.
#include <cstdint>

#include "foundation/events/EventPayloadTypes.h"
#include "foundation/events/GameEventArgs.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class TroopStatusChangedArgs final : public GameEventArgs {
 public:
  static inline const int EventId = pf::EventClassId<TroopStatusChangedArgs>();
  int Id() const override { return EventId; }

  template <class T = TroopLogic>
  static TroopStatusChangedArgs* Create(const pf::Ref<T>& troop) {
    auto* e = pf::ReferencePool::Acquire<TroopStatusChangedArgs>();
    e->m_Troop = troop;
    e->m_EntityIdOf = [](const TroopLogic* t) -> int {
      return EventEntityID(*static_cast<const T*>(t));
    };
    e->m_GuidOf = [](const TroopLogic* t) -> int64_t {
      return EventGuid(*static_cast<const T*>(t));
    };
    return e;
  }
  void Clear() override {
    ClearRouting();
    m_Troop.Reset();
    m_EntityIdOf = nullptr;
    m_GuidOf = nullptr;
  }

  const TroopLogicRef& Troop() const { return m_Troop; }
  int EntityID() const override {
    const TroopLogic* t = m_Troop.Get();
    return t && m_EntityIdOf ? m_EntityIdOf(t) : 0;
  }
  int64_t Guid() const override {
    const TroopLogic* t = m_Troop.Get();
    return t && m_GuidOf ? m_GuidOf(t) : 0;
  }

 private:
  TroopLogicRef m_Troop;
  int (*m_EntityIdOf)(const TroopLogic*) = nullptr;
  int64_t (*m_GuidOf)(const TroopLogic*) = nullptr;
};

}  // namespace hm
