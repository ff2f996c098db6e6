/*
 * Lets scripts create, fire and hear native game events. A registry keyed by event id, filled on
 * first use, holds each event's name and field names, a function that makes the native event from
 * a Lua table and one that writes its fields back into a table. Create in Lua only builds a table
 * with an Id, and firing turns that table into the native event. In the other direction a
 * subscribed Lua function is wrapped in a handler that passes it a snapshot table. EventField
 * converts single fields both ways.
 */
#include "ui/lua/LuaGameEventExport.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "foundation/events/GameEvents.h"
#include "foundation/events/GameStatusArgs.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"
#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaJson.h"
#include "platform/lua/LuaState.h"

namespace hm {

namespace {

// One catalogue field between Lua and its native type. Types Lua cannot hold (map objects and
// records of higher floors) read as their default and are left out of snapshots.
template <class T, class = void>
struct EventField {
  // Push returning false means that nothing was put on the stack. PutField and the vector form
  // depend on this to keep the stack balanced.
  static T Read(lua_State*, int, T fallback) { return fallback; }
  static bool Push(lua_State*, const T&) { return false; }
};

// Covers the types that already have a LuaStack conversion, and adds the type test that turns an
// unsuitable value into the fallback.
template <class T>
struct EventField<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                                      std::is_same_v<T, pf::Vec2> || std::is_same_v<T, pf::Vec3>>> {
  static T Read(lua_State* L, int i, T fallback) {
    // Nil is tested on its own, so a missing field takes the fallback whatever Is answers for nil.
    if (lua_isnil(L, i) || !pf::LuaStack<T>::Is(L, i)) return fallback;
    return pf::LuaStack<T>::Get(L, i);
  }
  static bool Push(lua_State* L, const T& v) {
    pf::LuaStack<T>::Push(L, v);
    return true;
  }
};

template <>
struct EventField<nlohmann::json> {
  // A value that cannot be converted counts as missing and gives the fallback.
  static nlohmann::json Read(lua_State* L, int i, nlohmann::json fallback) {
    nlohmann::json j;
    std::string err;
    if (lua_isnil(L, i) || !pf::LuaJson::ToJson(L, i, j, err)) return fallback;
    return j;
  }
  static bool Push(lua_State* L, const nlohmann::json& v) { return pf::LuaJson::Push(L, v); }
};

// The pair is a Lua list counted from 1, so {7, 9} becomes v[0] = 7 and v[1] = 9.
template <>
struct EventField<IntPair> {
  static IntPair Read(lua_State* L, int i, IntPair fallback) {
    if (!lua_istable(L, i)) return fallback;
    IntPair v{};
    for (int k = 0; k < 2; ++k) {
      lua_rawgeti(L, i, k + 1);
      v[static_cast<size_t>(k)] = pf::LuaStack<int>::Get(L, -1);
      // Popping inside the loop keeps a negative table index right for the second element.
      lua_pop(L, 1);
    }
    return v;
  }
  static bool Push(lua_State* L, const IntPair& v) {
    lua_createtable(L, 2, 0);
    for (int k = 0; k < 2; ++k) {
      lua_pushinteger(L, v[static_cast<size_t>(k)]);
      lua_rawseti(L, -2, k + 1);
    }
    return true;
  }
};

template <class E>
struct EventField<std::vector<E>> {
  static std::vector<E> Read(lua_State* L, int i, std::vector<E> fallback) {
    if (!lua_istable(L, i)) return fallback;
    i = lua_absindex(L, i);
    std::vector<E> out;
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
    for (lua_Integer k = 1; k <= n; ++k) {
      lua_rawgeti(L, i, k);
      // An element that Read rejects becomes E{} and is not dropped, so the later ones keep their
      // positions. Ints 4, a rejected value and 6 give 4, 0, 6.
      out.push_back(EventField<E>::Read(L, lua_gettop(L), E{}));
      lua_pop(L, 1);
    }
    return out;
  }
  static bool Push(lua_State* L, const std::vector<E>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    lua_Integer k = 1;
    for (const E& e : v) {
      // lua_rawseti takes a value off the stack, so nil has to stand in for an element that pushed
      // nothing. The index still advances.
      if (!EventField<E>::Push(L, e)) lua_pushnil(L);
      lua_rawseti(L, -2, k++);
    }
    return true;
  }
};

// Holds a reference to the script's table, not a copy, so later changes to the table show on both
// sides. A null or invalid pointer pushes nothing.
template <>
struct EventField<LuaTablePtr> {
  static LuaTablePtr Read(lua_State* L, int i, LuaTablePtr fallback) {
    if (!lua_istable(L, i)) return fallback;
    return std::make_shared<pf::LuaTable>(pf::LuaValue::FromStack(L, i));
  }
  static bool Push(lua_State* L, const LuaTablePtr& v) {
    if (!v || !v->valid()) return false;
    v->Push(L);
    return true;
  }
};

// Field `name` of the table at t.
template <class T>
T FieldOf(lua_State* L, int t, const char* name, T fallback) {
  // An absent field arrives as nil and so becomes the fallback. The value is popped after reading,
  // which leaves the stack as it was found.
  lua_getfield(L, t, name);
  T v = EventField<T>::Read(L, lua_gettop(L), std::move(fallback));
  lua_pop(L, 1);
  return v;
}

template <class T>
void PutField(lua_State* L, int t, const char* name, const T& value) {
  // lua_setfield pops the pushed value. When nothing was pushed the call must be skipped, and the
  // field stays out of the table.
  if (EventField<T>::Push(L, value)) lua_setfield(L, t, name);
}

// The names are views of string literals, which live as long as the program. The order of fields
// is the argument order of Create in Lua.
struct EventInfo {
  std::string_view name;
  int id = 0;
  std::vector<std::string_view> fields;
  // Null: Lua cannot create the class.
  pf::BaseEventArgs* (*make)(lua_State* L, int table) = nullptr;
  // Null when the class has no fields to show. Snapshot then leaves the table with the common
  // fields.
  void (*fill)(lua_State* L, int table, pf::BaseEventArgs& e) = nullptr;
};

// Elements of a std::map stay at their address when others are added, and the static map outlives
// the calls. Register relies on both when it gives Lua pointers to the entries.
std::map<int, EventInfo>& Registry() {
  static std::map<int, EventInfo> registry;
  return registry;
}

// A catalogue field is a parenthesised group (tag, T, N, D). Writing a macro name in front of it
// turns the group into that macro's arguments.
#define HM_LUA_EV_ARG(f) HM_LUA_EV_ARG_ f
// The lambda with return type T converts the default, even a bare {}. These calls become arguments
// of Create, whose evaluation order is not fixed, so it matters that FieldOf leaves the stack
// unchanged.
#define HM_LUA_EV_ARG_(tag, T, N, D) FieldOf<T>(L, t, #N, []() -> T { return D; }())
#define HM_LUA_EV_NAME(f) HM_LUA_EV_NAME_ f
#define HM_LUA_EV_NAME_(tag, T, N, D) std::string_view(#N)
#define HM_LUA_EV_PUT(f) HM_LUA_EV_PUT_ f
#define HM_LUA_EV_PUT_(tag, T, N, D) HM_EV_CAT(HM_LUA_EV_PUT_, tag)(T, N)
#define HM_LUA_EV_PUT_F(T, N) PutField<T>(L, t, #N, e.N());
#define HM_LUA_EV_PUT_R(T, N) PutField<T>(L, t, #N, e.N());
#define HM_LUA_EV_PUT_S(T, N) PutField<T>(L, t, #N, e.template N<>());
#define HM_LUA_EV_PUT_I(T, N)

// Expands one field list three times, into names, Create arguments and snapshot writes, so the
// three agree in order. The cast to the class holds because fill is looked up by the event's own
// id.
#define HM_LUA_EV(Name, Routes, ...)                                                               \
  Add(EventInfo{#Name, Name::EventId, {HM_EV_FOR_EACH(HM_LUA_EV_NAME, HM_EV_COMMA, __VA_ARGS__)},  \
                [](lua_State* L, int t) -> pf::BaseEventArgs* {                                    \
                  (void)L;                                                                         \
                  (void)t;                                                                         \
                  return Name::Create(HM_EV_FOR_EACH(HM_LUA_EV_ARG, HM_EV_COMMA, __VA_ARGS__));     \
                },                                                                                 \
                [](lua_State* L, int t, pf::BaseEventArgs& be) {                                   \
                  [[maybe_unused]] auto& e = static_cast<Name&>(be);                               \
                  (void)L;                                                                         \
                  (void)t;                                                                         \
                  HM_EV_FOR_EACH(HM_LUA_EV_PUT, HM_EV_NOSEP, __VA_ARGS__)                          \
                }});
// Registers name and id alone. Scripts can subscribe by EventId but get no Create function.
#define HM_LUA_EV_SP(Name) Add(EventInfo{#Name, Name::EventId, {}, nullptr, nullptr});

// A later entry replaces an earlier one with the same id, so the entries written by hand below win
// over the catalogue.
void Add(EventInfo info) { Registry()[info.id] = std::move(info); }

const std::map<int, EventInfo>& Events() {
  // The static initializer runs once, on the first call, and later calls go straight to the filled
  // registry.
  static const bool filled = [] {
    HM_GAME_EVENTS(HM_LUA_EV, HM_LUA_EV_SP)
    // The classes written by hand whose fields Lua can hold.
    Add(EventInfo{"OnCommonTipsArgs", OnCommonTipsArgs::EventId, {"Content"},
                  [](lua_State* L, int t) -> pf::BaseEventArgs* {
                    return OnCommonTipsArgs::Create(FieldOf<std::string>(L, t, "Content", {}));
                  },
                  [](lua_State* L, int t, pf::BaseEventArgs& e) {
                    PutField(L, t, "Content", static_cast<OnCommonTipsArgs&>(e).Content());
                  }});
    Add(EventInfo{"PlayerPropChangedArgs", PlayerPropChangedArgs::EventId, {"ArgsTable"},
                  [](lua_State* L, int t) -> pf::BaseEventArgs* {
                    // Without an ArgsTable the pointer is null, and a null pointer is left out of
                    // a snapshot.
                    return PlayerPropChangedArgs::Create(FieldOf<LuaTablePtr>(L, t, "ArgsTable", {}));
                  },
                  [](lua_State* L, int t, pf::BaseEventArgs& e) {
                    PutField(L, t, "ArgsTable", static_cast<PlayerPropChangedArgs&>(e).ArgsTable());
                  }});
    Add(EventInfo{"TutorialChangedEventArgs", TutorialChangedEventArgs::EventId,
                  {"TutorialId", "StepIndex", "TotalStepCount"},
                  [](lua_State* L, int t) -> pf::BaseEventArgs* {
                    return TutorialChangedEventArgs::Create(FieldOf<int>(L, t, "TutorialId", 0),
                                                            FieldOf<int>(L, t, "StepIndex", 0),
                                                            FieldOf<int>(L, t, "TotalStepCount", 0));
                  },
                  [](lua_State* L, int t, pf::BaseEventArgs& be) {
                    auto& e = static_cast<TutorialChangedEventArgs&>(be);
                    PutField(L, t, "TutorialId", e.TutorialId());
                    PutField(L, t, "StepIndex", e.StepIndex());
                  }});
    // With no make function the class has no Create in Lua and FromTable refuses its id, while
    // listeners still receive PosStr.
    Add(EventInfo{"TutorialCreateNormalOccupiedRewardArgs", TutorialCreateNormalOccupiedRewardArgs::EventId, {},
                  nullptr, [](lua_State* L, int t, pf::BaseEventArgs& e) {
                    PutField(L, t, "PosStr", static_cast<TutorialCreateNormalOccupiedRewardArgs&>(e).PosStr());
                  }});
    Add(EventInfo{"GameStatusArgs", GameStatusArgs::EventId, {"Status"},
                  [](lua_State* L, int t) -> pf::BaseEventArgs* {
                    return GameStatusArgs::Create(FieldOf<GameStatus>(L, t, "Status", GameStatus{}));
                  },
                  [](lua_State* L, int t, pf::BaseEventArgs& e) {
                    PutField(L, t, "Status", static_cast<GameStatusArgs&>(e).Status());
                  }});
    return true;
  }();
  (void)filled;
  return Registry();
}

// CS.<Class>.Create(...): upvalue 1 is the class's EventInfo.
int CreateTable(lua_State* L) {
  const auto* info = static_cast<const EventInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  // Counted before the new table is pushed, so the script's arguments are at 1 to n.
  const int n = lua_gettop(L);
  lua_createtable(L, 0, static_cast<int>(info->fields.size()) + 1);
  lua_pushinteger(L, info->id);
  lua_setfield(L, -2, "Id");
  // Arguments match field names by position, and surplus ones are ignored. For
  // TutorialChangedEventArgs, Create(3, 1) sets TutorialId to 3 and StepIndex to 1, and the absent
  // TotalStepCount becomes 0 when the event is made.
  for (int i = 0; i < n && i < static_cast<int>(info->fields.size()); ++i) {
    const std::string_view name = info->fields[static_cast<size_t>(i)];
    // Pushed with its length, because a string_view need not end in a zero.
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, i + 1);
    lua_rawset(L, -3);
  }
  return 1;
}

void* SenderOf(const pf::LuaValue& sender) { return sender.IsUserdata() ? sender.AsObject() : nullptr; }

}  // namespace

// Collects the event's values in a new table, so a listener works without a native pointer to the
// event. Id is set for any event, the entity, guid and tile ids only for a GameEventArgs.
pf::LuaTable LuaGameEventExport::Snapshot(pf::LuaState& state, pf::BaseEventArgs& e) {
  lua_State* L = state.L();
  pf::LuaTable t = state.CreateTable();
  t.Set("Id", pf::LuaValue(e.Id()));
  if (auto* g = dynamic_cast<GameEventArgs*>(&e)) {
    t.Set("EntityID", pf::LuaValue(g->EntityID()));
    t.Set("Guid", pf::LuaValue(g->Guid()));
    t.Set("TiledID", pf::LuaValue(g->TiledID()));
  }
  const auto& events = Events();
  if (auto it = events.find(e.Id()); it != events.end() && it->second.fill) {
    t.Push(L);
    const int top = lua_gettop(L);
    it->second.fill(L, top, e);
    // Drops the table and anything fill may have left above it.
    lua_settop(L, top - 1);
  }
  return t;
}

// Needs only a table with a known Id. Fields that are missing or unsuitable take their defaults in
// make. Failures are logged and return null, which the callers test before firing.
pf::BaseEventArgs* LuaGameEventExport::FromTable(const pf::LuaTable& t) {
  lua_State* L = t.ref().state();
  if (!t || !L) {
    pf::Log::Error("[GameEntry.Event] Fire takes an event table made by Create.");
    return nullptr;
  }
  const std::optional<int64_t> id = t.Get("Id").ToInteger();
  const auto& events = Events();
  auto it = id ? events.find(static_cast<int>(*id)) : events.end();
  if (it == events.end() || !it->second.make) {
    pf::Log::Error(pf::Cat("[GameEntry.Event] No event class Lua can create has the id ", id.value_or(0)));
    return nullptr;
  }
  // make reads the fields by stack index, so the table has to be on the stack during the call.
  t.Push(L);
  pf::BaseEventArgs* e = it->second.make(L, lua_gettop(L));
  lua_pop(L, 1);
  return e;
}

// An unknown id gives an empty list, just as an event without fields does.
std::vector<std::string_view> LuaGameEventExport::FieldNames(int eventId) {
  const auto& events = Events();
  auto it = events.find(eventId);
  return it == events.end() ? std::vector<std::string_view>{} : it->second.fields;
}

// Builds a new handler on each call. Owner and function identity go with it, because Unsubscribe
// and Check pass a fresh handler that has to match the one subscribed earlier.
pf::EventHandler LuaGameEventExport::Handler(const pf::LuaFunction& fn) {
  const void* owner = fn.ref().state();
  return pf::EventHandler(
      owner,
      [fn](void*, pf::BaseEventArgs& e) {
        pf::LuaState* s = pf::LuaState::From(fn.ref().state());
        if (s == nullptr) return;
        // The Lua function gets nil as sender, whoever fired the event. An error in it is logged
        // here and goes no further.
        pf::LuaResult r = fn.Invoke(nullptr, Snapshot(*s, e));
        if (r.failed()) pf::Log::Error(pf::Cat("[Lua] event handler failed: ", r.error, "\n", r.stackTrace));
      },
      fn.Identity());
}

void LuaGameEventExport::Register(pf::LuaState& state) {
  lua_State* L = state.L();
  for (const auto& [id, info] : Events()) {
    pf::LuaClass<void> cls(state, info.name);
    cls.Constant("EventId", pf::LuaValue(id));
    if (info.make) {
      // The closure keeps a bare pointer to the registry entry, so entries must not be removed
      // while a Lua state is in use.
      lua_pushlightuserdata(L, const_cast<EventInfo*>(&info));
      lua_pushcclosure(L, &CreateTable, 1);
      cls.Constant("Create", pf::LuaValue::FromStack(L, -1));
      lua_pop(L, 1);
    }
  }

  using Bus = pf::EventComponent;
  // Subscribe, Unsubscribe and Check each take an event id or a text tag. Without a function the
  // first two do nothing and Check gives false.
  pf::LuaClass<Bus, pf::Component>(state, "pf.EventComponent")
      .Method("Subscribe", [](Bus* bus, int id, pf::LuaFunction fn) {
        if (fn) bus->Subscribe(id, Handler(fn));
      })
      .Method("Subscribe", [](Bus* bus, const std::string& tag, pf::LuaFunction fn) {
        if (fn) bus->Subscribe(tag, Handler(fn));
      })
      .Method("Unsubscribe", [](Bus* bus, int id, pf::LuaFunction fn) {
        if (fn) bus->Unsubscribe(id, Handler(fn));
      })
      .Method("Unsubscribe", [](Bus* bus, const std::string& tag, pf::LuaFunction fn) {
        if (fn) bus->Unsubscribe(tag, Handler(fn));
      })
      .Method("Check", [](Bus* bus, int id, pf::LuaFunction fn) { return fn && bus->Check(id, Handler(fn)); })
      .Method("Check",
              [](Bus* bus, const std::string& tag, pf::LuaFunction fn) { return fn && bus->Check(tag, Handler(fn)); })
      .Method("Fire",
              [](Bus* bus, const pf::LuaValue&, const pf::LuaTable& evt) {
                // Fire passes no native sender, whatever the script gave, while FireNow passes the
                // object of a userdata sender and null for anything else.
                if (pf::BaseEventArgs* e = FromTable(evt)) bus->Fire(nullptr, e);
              })
      .Method("FireNow", [](Bus* bus, const pf::LuaValue& sender, const pf::LuaTable& evt) {
        if (pf::BaseEventArgs* e = FromTable(evt)) bus->FireNow(SenderOf(sender), e);
      });
}

}  // namespace hm
