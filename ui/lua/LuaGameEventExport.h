#pragma once
// The game event classes and the event service for Lua.
//
//   CS.<EventClass>.EventId              the class's run-time id
//   CS.<EventClass>.Create(...)          a Lua event table: {Id = EventId, <field> = value, ...}
//                                        with the arguments under the field names of the
//                                        class's catalogue line, in order
//   GameEntry.Event:Subscribe(id | tag, fn), :Unsubscribe, :Check    fn(sender, event table)
//   GameEntry.Event:Fire(sender, evt), :FireNow(sender, evt)
//
// The pooled native event never reaches Lua: a handler receives a snapshot table holding the
// id, the routing values (EntityID, Guid, TiledID) and every field of the catalogue line that
// Lua can hold (map objects and records of higher floors are left out). Fire makes the native
// event from a Lua event table; a live engine object given as sender reaches the native
// handlers of FireNow, while a queued Fire passes no sender (the object may be gone by the
// time the queue drains).
#include <string_view>
#include <vector>

#include "platform/framework/EventHandler.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"

namespace pf {
class BaseEventArgs;
class LuaState;
}  // namespace pf

namespace hm {

class LuaGameEventExport {
 public:
  static void Register(pf::LuaState& state);

  // A Lua function as an event-bus handler: equal for the same function of the same state.
  static pf::EventHandler Handler(const pf::LuaFunction& fn);
  // The snapshot a Lua handler receives.
  static pf::LuaTable Snapshot(pf::LuaState& state, pf::BaseEventArgs& e);
  // A native event made from a Lua event table; null, with a log line, for a table that names
  // no catalogue class Lua can create.
  static pf::BaseEventArgs* FromTable(const pf::LuaTable& t);
  // Field names of a catalogue class as Create takes them; empty for unknown ids.
  static std::vector<std::string_view> FieldNames(int eventId);
};

}  // namespace hm
