/*
 * Tests the event bus as Lua sees it, in both directions: Lua functions subscribing to native
 * events, and Lua firing events that native handlers receive. Events cross the border as tables,
 * so the tests look at the fields a Lua handler can read and at the native object rebuilt from a
 * table. Each test has its own world, Lua state and bus, with the bus set as a Lua global.
 */
#include <gtest/gtest.h>

#include "foundation/events/GameEvents.h"
#include "foundation/events/OnCommonTipsArgs.h"
#include "platform/testkit/LogCapture.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/EventComponent.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaCustomExport.h"

namespace hm {
namespace {

// Follows one Lua function through subscribing, firing and unsubscribing. The bus has to recognise
// it as the same function each time it is passed in, or neither Check nor Unsubscribe could find
// it.
TEST(LuaEventExportTest, LuaFunctionsSubscribeAndUnsubscribeByIdentity) {
  pf::World world;
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  LuaCustomExport::Register(lua);
  pf::Node* n = pf::Node::Create("Event");
  auto* bus = n->AddComponent<pf::EventComponent>();
  lua_State* L = lua.L();
  pf::LuaStack<pf::EventComponent*>::Push(L, bus);
  lua_setglobal(L, "bus");

  // The function is subscribed twice under the number and once under a string, so both kinds of id
  // are covered.
  auto r = lua.DoString(
      "got = {} function onTip(sender, e) got[#got + 1] = tostring(sender) .. ' ' .. e.Id end "
      "bus:Subscribe(30000, onTip) bus:Subscribe(30000, onTip) bus:Subscribe('tag', onTip) "
      "return bus:Check(30000, onTip)",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.First().ToBoolean());
  EXPECT_EQ(bus->EventHandlerCount(30000), 1u);  // the same function twice is one handler

  bus->FireNow(nullptr, OnCommonTipsArgs::Create("hello"));
  // A single entry proves that the double subscription led to one call; the null sender reads as
  // nil.
  EXPECT_EQ(lua.DoString("return table.concat(got, ',')", "t").First().ToString(), "nil 30000");

  ASSERT_TRUE(lua.DoString("bus:Unsubscribe(30000, onTip) bus:Unsubscribe('tag', onTip)", "t").ok());
  // Called without an id it counts the handlers of all ids, so 0 covers the string subscription
  // too.
  EXPECT_EQ(bus->EventHandlerCount(), 0u);
  bus->FireNow(nullptr, OnCommonTipsArgs::Create("again"));
  // Still the entry from the first event, so the second one did not reach the function.
  EXPECT_EQ(lua.DoString("return #got", "t").First().ToInteger(), 1);
}

// Sets up the bus for the tests that fire events between Lua and C++.
struct LuaFireTest : ::testing::Test {
  pf::World world;
  pf::LuaState lua;
  pf::EventComponent* bus = nullptr;
  LuaFireTest() {
    pf::LuaCoreExport::Register(lua);
    LuaCustomExport::Register(lua);
    bus = pf::Node::Create("Event")->AddComponent<pf::EventComponent>();
    pf::LuaStack<pf::EventComponent*>::Push(lua.L(), bus);
    lua_setglobal(lua.L(), "bus");
  }
  // Runs a chunk and returns its first result as text. On failure the chunk is printed with the
  // error, and the test goes on, since a function that returns a value cannot use ASSERT.
  std::string Text(const std::string& code) {
    pf::LuaResult r = lua.DoString(code, "t");
    EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
    return r.First().ToString();
  }
};

// Lua makes catalogue events from their fields; the native handlers get the native event.
TEST_F(LuaFireTest, LuaFiresCatalogueEventsToNativeHandlers) {
  std::vector<int> regions;
  std::vector<void*> senders;
  int owner = 0;
  // The address of the local int serves only as the identity of this subscription.
  bus->Subscribe(ScreenTileChangeArgs::EventId,
                 pf::EventHandler(&owner, [&](void* sender, pf::BaseEventArgs& e) {
                   // The cast holds only if the table made in Lua was turned back into a real
                   // ScreenTileChangeArgs before delivery.
                   regions.push_back(static_cast<ScreenTileChangeArgs&>(e).CurRegion());
                   senders.push_back(sender);
                 }));
  EXPECT_EQ(Text("return CS.ScreenTileChangeArgs.EventId"), std::to_string(ScreenTileChangeArgs::EventId));
  pf::Node* sender = pf::Node::Create("Sender");
  pf::LuaStack<pf::Node*>::Push(lua.L(), sender);
  lua_setglobal(lua.L(), "sender");
  ASSERT_TRUE(lua.DoString("bus:FireNow(sender, CS.ScreenTileChangeArgs.Create(7))", "t").ok());
  ASSERT_TRUE(lua.DoString("bus:Fire(sender, CS.ScreenTileChangeArgs.Create(8))", "t").ok());
  // FireNow delivered 7 during the call, while the 8 passed to Fire waits in the queue until
  // Drain.
  EXPECT_EQ(regions, std::vector<int>{7});
  bus->Drain();
  EXPECT_EQ(regions, (std::vector<int>{7, 8}));
  EXPECT_EQ(senders, (std::vector<void*>{sender, nullptr}));  // a queued event carries no sender

  // A table that names no catalogue class is refused with a log line.
  pf::LogCapture log;
  // The first table has an id outside the catalogue and the second has none, which is reported as
  // id 0. Both chunks still succeed: refusal is logged and not raised as a Lua error.
  ASSERT_TRUE(lua.DoString("bus:FireNow(nil, {Id = 12345}) bus:FireNow(nil, {})", "t").ok());
  EXPECT_EQ(log.Count("[GameEntry.Event] No event class Lua can create has the id 12345"), 1u);
  EXPECT_EQ(log.Count("[GameEntry.Event] No event class Lua can create has the id 0"), 1u);
  // Neither refused table reached the native handler.
  EXPECT_EQ(regions.size(), 2u);
}

// A Lua handler gets a snapshot with the routing values and the fields of the table line.
TEST_F(LuaFireTest, SnapshotsCarryTheFieldsOfTheTableLine) {
  // One handler serves four event classes and keeps every snapshot, so got[1] to got[4] follow the
  // order of firing below.
  ASSERT_TRUE(lua.DoString("got = {} function onEvt(sender, e) got[#got + 1] = e end "
                           "bus:Subscribe(CS.SelectMapTroop.EventId, onEvt) "
                           "bus:Subscribe(CS.CreateTrialTroopEventArgs.EventId, onEvt) "
                           "bus:Subscribe(CS.DrawTroopPath.EventId, onEvt) "
                           "bus:Subscribe(CS.TroopChangedArgs.EventId, onEvt)",
                           "t")
                  .ok());
  // This is 2^53 + 1, which a double cannot represent, so reading it back unchanged shows that the
  // value passed through as an integer.
  bus->FireNow(nullptr, SelectMapTroop::Create(9007199254740993LL));
  bus->FireNow(nullptr, CreateTrialTroopEventArgs::Create("g-1", 4));
  // Two points become nested tables indexed from 1, so Path[2][1] and Path[2][2] are 3 and 4.
  bus->FireNow(nullptr, DrawTroopPath::Create({{1, 2}, {3, 4}}));
  bus->FireNow(nullptr, TroopChangedArgs::Create(55));
  struct Case {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return got[1].Gid", "9007199254740993"},
      {"return got[1].Id == CS.SelectMapTroop.EventId", "true"},
      {"return got[1].EntityID .. got[1].TiledID", "00"},
      {"return got[2].TroopGuid .. got[2].Pos", "g-14"},
      {"return got[3].Path[2][1] .. got[3].Path[2][2]", "34"},
      {"return got[4].Guid", "55"},  // the payload's, over the routing value
  };
  for (const Case& c : cases) {
    pf::LuaResult r = lua.DoString(c.code, "t");
    ASSERT_TRUE(r.ok()) << c.code << r.error;
    // Booleans are turned into text by hand, so that one table of expected strings serves all the
    // cases.
    EXPECT_EQ(r.First().IsBoolean() ? (r.First().ToBoolean() ? "true" : "false") : r.First().ToString(), c.expected)
        << c.code;
  }
}

}  // namespace
}  // namespace hm
