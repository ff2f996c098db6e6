/*
 * Feeds decoded messages to PacketHandler and checks what comes out on three sides: events on the
 * bus, calls to the Lua dispatcher, and calls to the clock and login services. Recorder stands in
 * for all three by installing lambdas that write into its own fields, and it drains the bus after
 * each message so that results can be read at once. The last test takes the whole path instead,
 * from frames written by the peer through the connected channel to the events.
 */
#include "link/network/PacketHandler.h"

#include <gtest/gtest.h>

#include "link/network/MessagePacket.h"
#include "link/network/NetworkEventArgs.h"
#include "link/network/NetworkEventStrArgs.h"
#include "link/network/NetworkLoginArgs.h"
#include "link/network/NetworkStopEventArgs.h"
#include "link/network/tests/LinkFixture.h"
#include "platform/core/TextHash.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Records every event the handler fires, by id, with the event's data as JSON.
struct Recorder {
  pf::EventBus bus;
  std::vector<std::pair<int, Json>> fired;
  std::vector<std::pair<std::string, std::string>> lua;
  std::vector<std::vector<Json>> loginFailed;
  int64_t serverMs = 0;
  // Has to be declared after bus: members are initialised in declaration order, and Create takes
  // the bus.
  PacketHandler* handler = PacketHandler::Create(bus);
  pf::NetworkChannel sender{"test", pf::ServiceType::Tcp, nullptr, {}};
  // One heap byte per subscription. Its address serves as a distinct key for the handler and stays
  // put while the vector grows.
  std::vector<std::unique_ptr<char>> keys;

  Recorder() {
    PacketHandler::Services s;
    s.GetServerMilliseconds = [this] { return serverMs; };
    s.SetServerMillisecondsTime = [this](int64_t ms) { serverMs = ms; };
    s.LoginFailed = [this](const std::vector<Json>& d) { loginFailed.push_back(d); };
    s.LuaDispatchNetworkEvent = [this](const std::string& t, const std::string& j) { lua.emplace_back(t, j); };
    PacketHandler::SetServices(std::move(s));
  }
  ~Recorder() {
    // The services are static and their lambdas capture this recorder, so they are replaced by
    // empty ones before it goes. The handler returns to the pool last, once the bus has shut down.
    PacketHandler::SetServices({});
    bus.Shutdown();
    pf::ReferencePool::Release(handler);
  }

  void Listen(int id) {
    keys.push_back(std::make_unique<char>());
    bus.Subscribe(id, pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
      // Event types share no accessor for their data, so each known type is tried in turn; an
      // event of another type is recorded with null data.
      Json data;
      if (auto* n = dynamic_cast<NetworkEventArgs*>(&e)) data = n->Data();
      if (auto* n = dynamic_cast<NetworkEventStrArgs*>(&e)) data = n->Data();
      if (auto* n = dynamic_cast<NetworkLoginArgs*>(&e)) data = n->Data();
      if (auto* n = dynamic_cast<NetworkStopEventArgs*>(&e)) data = n->Reason();
      fired.emplace_back(e.Id(), data);
    }, keys.back().get()));
  }

  // Expects a JSON array whose element 0 is a string, since that element becomes the Tag. Draining
  // before the return delivers the queued events, so fired is complete when the test looks at it.
  void Handle(const std::string& json) {
    MessagePacket packet;
    packet.RecData = Json::parse(json);
    packet.Tag = packet.RecData[0].get<std::string>();
    handler->Handle(sender, packet);  // the handler does not use its sender
    bus.Drain();
  }
};

struct DispatchCase {
  const char* message;
  int id;
  const char* data;
};

TEST(PacketHandlerTest, DispatchTable) {
  // In "evt" and "info" messages an item is a name, a number and then the arguments, and the event
  // data is what follows the first two. "Bag:Gain" shows that case is ignored, and a name without
  // an id, such as "whatever", falls back to its hash. The outer tag matters too: "none" gives its
  // hash under "evt" but 0 under "info".
  const DispatchCase cases[] = {
      {R"(["evt",["troop_changed",0,{"a":1}]])", 1024, R"([{"a":1}])"},
      {R"(["evt",["Bag:Gain",0,1,2]])", 1055, "[1,2]"},
      {R"(["evt",["equip_bag:replace",0]])", 1057, "[]"},
      {R"(["evt",["trial:kill_monster",0]])", 1019, "[]"},
      {R"(["evt",["view_data",0,"x"]])", 1000, R"(["x"])"},
      {R"(["evt",["kill_monster",0]])", 1019, "[]"},
      {R"(["evt",["login:unreal_name",0]])", pf::TextHash("login:unreal_name"), "[]"},
      {R"(["evt",["none",0]])", pf::TextHash("none"), "[]"},
      {R"(["evt",["path_find",0,[1]]])", -1645199417, "[[1]]"},
      {R"(["info",["trial:open",5,{"f":2}]])", 1069, R"([{"f":2}])"},
      {R"(["info",["login:choose_born_state",5]])", 0, "[]"},
      {R"(["info",["tile_detail",5,3]])", 1045, "[3]"},
      {R"(["info",["none",5]])", 0, "[]"},
      {R"(["info",["whatever",5]])", pf::TextHash("whatever"), "[]"},
      {R"(["stop","repeated login"])", NetworkStopEventArgs::EventId, R"("repeated login")"},
      {R"(["login",{"uid":7}])", NetworkLoginArgs::EventId, R"({"uid":7})"},
  };
  for (const auto& c : cases) {
    // A fresh recorder per case keeps the counts at one and the subscriptions apart.
    Recorder r;
    r.Listen(c.id);
    r.Handle(c.message);
    ASSERT_EQ(r.fired.size(), 1u) << c.message;
    EXPECT_EQ(r.fired[0].first, c.id) << c.message;
    EXPECT_EQ(r.fired[0].second, Json::parse(c.data)) << c.message;
    ASSERT_EQ(r.lua.size(), 1u) << c.message;
    // Lua receives the item as JSON text with its name and number still in place, unlike the event
    // data.
    EXPECT_EQ(Json::parse(r.lua[0].second), Json::parse(c.message)[1]) << c.message;
  }
}

TEST(PacketHandlerTest, LoginFailedCallsTheAccountServiceAndFiresNone) {
  Recorder r;
  // An event is still fired, under id 0, so the test listens for 0 to see it beside the service
  // call.
  r.Listen(0);
  r.Handle(R"(["info",["login_failed",5,"full"]])");
  ASSERT_EQ(r.loginFailed.size(), 1u);
  EXPECT_EQ(r.loginFailed[0], std::vector<Json>{Json("full")});
  ASSERT_EQ(r.fired.size(), 1u);
  EXPECT_EQ(r.fired[0].first, 0);
}

TEST(PacketHandlerTest, ItemsDispatchInOrderAndBadItemsDoNotStopLaterOnes) {
  Recorder r;
  r.Listen(1024);
  r.Listen(1021);
  r.Listen(1055);
  r.Handle(R"(["evt",["troop_changed",0,1],"not an array",["prop_changed",0,2],[],["bag:gain",0,3]])");
  ASSERT_EQ(r.fired.size(), 3u);
  EXPECT_EQ(r.fired[0].first, 1024);
  EXPECT_EQ(r.fired[1].first, 1021);
  EXPECT_EQ(r.fired[2].first, 1055);
  // Of five items the string and the empty array are skipped for Lua as well as for the bus, which
  // leaves 3.
  EXPECT_EQ(r.lua.size(), 3u);
  for (const auto& [tag, json] : r.lua) EXPECT_EQ(tag, "evt");
  r.Handle(R"(["info",["tile_detail","five",3]])");
  r.Handle(R"(["stop",5])");
  EXPECT_EQ(r.fired.size(), 3u);
}

TEST(PacketHandlerTest, PongSetsTheServerClock) {
  Recorder r;
  r.Handle(R"(["pong",7,1700000123456])");
  EXPECT_EQ(r.serverMs, 1700000123456);
  ASSERT_EQ(r.lua.size(), 2u);
  // A pong reaches Lua once per element after the tag, so this one makes two calls.
  EXPECT_EQ(r.lua[0], (std::pair<std::string, std::string>{"pong", "7"}));
  EXPECT_EQ(r.lua[1].second, "1700000123456");
  // A marker value: a pong without a time must leave it alone. That pong adds one Lua call, and
  // the bare "evt" adds none, so the total is 3.
  r.serverMs = 5;
  r.Handle(R"(["pong",8])");
  EXPECT_EQ(r.serverMs, 5);
  r.Handle(R"(["evt"])");
  EXPECT_EQ(r.lua.size(), 3u);
}

TEST(PacketHandlerTest, PushesFromThePeerBecomeEventsAcrossSplitAndCoalescedWrites) {
  test::LinkFixture f;
  std::vector<int> ids;
  for (int id : {1024, 1055, 1011}) f.Listen(id, [&ids](pf::BaseEventArgs& e) { ids.push_back(e.Id()); });
  ASSERT_TRUE(f.Connect());
  // Two frames in one write, then one frame split over three writes.
  ASSERT_TRUE(f.peer.PushFrames({Json::parse(R"(["evt",["troop_changed",0],["bag:gain",0]])"),
                                 Json::parse(R"(["evt",["battle",0]])")}));
  const auto split = pf::GameServerPeer::Frame(Json::parse(R"(["evt",["troop_changed",0,{"k":"v"}]])"));
  // The first cut falls inside the 4-byte length and the second leaves the last 3 bytes of the
  // body, so both header and body must be put together from pieces. The sleeps make it likely that
  // the pieces arrive separately.
  const size_t a = 2, b = split.size() - 3;
  ASSERT_TRUE(f.peer.SendRaw({split.begin(), split.begin() + a}));
  std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(f.peer.SendRaw({split.begin() + a, split.begin() + b}));
  std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(f.peer.SendRaw({split.begin() + b, split.end()}));
  ASSERT_TRUE(f.StepUntil([&] { return ids.size() >= 4; }));
  EXPECT_EQ(ids, (std::vector<int>{1024, 1055, 1011, 1024}));
  EXPECT_TRUE(f.errors.empty());
}

}  // namespace
}  // namespace hm
