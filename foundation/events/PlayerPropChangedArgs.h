#pragma once
// Player properties held by the Lua scripts changed. The event owns its Lua table: Clear drops
// the reference, so a listener that needs the table later copies what it needs during the call.
#include <utility>

#include "foundation/events/EventPayloadTypes.h"
#include "foundation/events/GameEventArgs.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class PlayerPropChangedArgs final : public GameEventArgs {
 public:
  static inline const int EventId = pf::EventClassId<PlayerPropChangedArgs>();
  int Id() const override { return EventId; }

  static PlayerPropChangedArgs* Create(LuaTablePtr table) {
    auto* e = pf::ReferencePool::Acquire<PlayerPropChangedArgs>();
    e->m_ArgsTable = std::move(table);
    return e;
  }
  void Clear() override {
    ClearRouting();
    m_ArgsTable.reset();
  }

  const LuaTablePtr& ArgsTable() const { return m_ArgsTable; }
  void SetArgsTable(LuaTablePtr table) { m_ArgsTable = std::move(table); }

 private:
  LuaTablePtr m_ArgsTable;
};

}  // namespace hm
