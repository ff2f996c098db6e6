/*
 * Runs the account manager against a local account peer, from auth through server list, state poll
 * and maintenance notice to the login message, and checks what it holds, sends, reports, stores
 * and logs. Each test builds its own AccountWorld and sets the peer's replies before the request
 * that needs them. Replies are handled while frames run, so a test waits for a condition with
 * StepUntil, or for the peer with WaitForCalls, before it checks the outcome.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "link/tests/GameWorld.h"
#include "link/network/NetworkChannelHelper.h"
#include "link/network/NetworkSendEventArgs.h"
#include "platform/network/NetworkComponent.h"
#include "platform/network/NetworkConnectedEventArgs.h"
#include "platform/testkit/GameServerPeer.h"

namespace hm::test {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using Peer = pf::AccountServicePeer;

// The login message is compared with this token, and the log is searched for it to show that it
// stays out.
constexpr const char* kToken = "tok-3f9a1c0e7b";

// A file that cannot be opened gives an empty string, so a check that some text is absent needs a
// second check that other text is present.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A 200 reply held back for a while. Used with 4000 ms against a request time-out of 1500 ms,
// which leaves 2500 ms of margin on a slow machine.
Peer::Reply Delayed(std::string body, std::chrono::milliseconds delay) {
  Peer::Reply reply(200, std::move(body));
  reply.delay = delay;
  return reply;
}

// The server ids in the order of the recorded calls. A poll whose body has no server_id shows up
// as -1 and fails the comparison instead of going unnoticed.
std::vector<int> PolledIds(const Peer& peer) {
  std::vector<int> ids;
  for (const auto& call : peer.CallsTo(Peer::kServerTagPath)) ids.push_back(call.body.value("server_id", -1));
  return ids;
}

// Walks the whole path once. Each stage feeds the next: the auth reply gives the list address and
// the recommended server, the poll changes that server, and the login goes over the channel
// connected to its address.
TEST(AccountManagerTest, AuthListPollAndLoginAgainstThePeers) {
  AccountWorld w;
  pf::GameServerPeer game;
  ASSERT_TRUE(game.Start());
  pf::NetworkComponent network{*w.events};
  auto helper = std::make_unique<NetworkChannelHelper>(*w.events);
  auto channel = network.CreateNetworkChannel("PathFinding", pf::ServiceType::Tcp, std::move(helper));
  w.beforeStep = [&] { network.Update(0.02f, 0.02f); };

  // The entry carries the game peer's real port, as the test connects to it later. The space and
  // the bare percent sign in the name check that it survives the escaping on the wire.
  const Json recommend = Peer::Server(7, "127.0.0.1", game.Port(), "Nord Mark %1", 1, 3);
  w.peer.SetAuthReply(w.peer.AuthReply(recommend, Peer::Role(7, 70, "hero", 5), Json{{"k", 1}, {"s", "x"}}));
  // The roles are sent with times 5 and 9, oldest first, so the order checked below can only come
  // from sorting.
  w.peer.SetServerList(Json{{"roles", Json::array({Peer::Role(7, 70, "old", 5), Peer::Role(8, 80, "new", 9)})},
                            {"servers", Json::array({recommend, Peer::Server(8, "127.0.0.1", 1, "Süd 2", 1, 4)})}});
  w.peer.SetServerTag(7, 4, 1'900'000'000);

  // An empty text key means that the auth succeeded.
  ASSERT_EQ(w.Auth("alice", "pw-secret"), "");
  ASSERT_TRUE(w.am->AuthResultData().has_value());
  EXPECT_EQ(w.am->AccountName(), "alice");
  EXPECT_EQ(w.am->GetSelectServerinfo()->name, "Nord Mark %1");
  // Compares the whole body, so an additional member would fail here as well.
  EXPECT_EQ(w.peer.CallsTo(Peer::kVelkorPath).at(0).body, (Json{{"account", "alice"}, {"password", "pw-secret"}}));

  ASSERT_TRUE(w.LoadServerList());
  EXPECT_EQ(w.am->ServerCount(), 2);
  EXPECT_EQ(w.am->GetServerData(8)->name, "Süd 2");
  ASSERT_EQ(w.am->GetServerList().roles.size(), 2u);
  EXPECT_EQ(w.am->GetServerList().roles[0].time, 9);  // latest first
  EXPECT_EQ(w.am->GetServerList().roles[1].time, 5);

  w.am->OnUpdate();  // the first poll goes out at once
  ASSERT_TRUE(w.StepUntil([&] { return w.selectEvents > 0; }));
  EXPECT_EQ(PolledIds(w.peer), std::vector<int>{7});
  EXPECT_EQ(w.peer.CallsTo(Peer::kServerTagPath).at(0).body.value("device_id", ""), "device-42");
  EXPECT_EQ(w.am->GetSelectServerinfo()->tag, 4);
  EXPECT_EQ(w.am->GetSelectServerinfo()->down_time, 1'900'000'000);
  // The copy inside the auth reply's own server_list takes the new tag too, not just the selected
  // server.
  EXPECT_EQ(w.am->AuthResultData()->server_list.at(0).tag, 4);

  // Connect to the recommended server and log in.
  const auto server = *w.am->GetSelectServerinfo();
  int connected = 0;
  // Only its address counts. The unsubscribe at the end passes another lambda with the same key,
  // so key has to live as long as the subscription.
  char key = 0;
  w.events->Subscribe(pf::NetworkConnectedEventArgs::EventId,
                      pf::EventHandler(&key, [&](void*, pf::BaseEventArgs&) { ++connected; }, &key));
  channel->Connect(server.ip, server.port);
  ASSERT_TRUE(w.StepUntil([&] { return connected > 0; }));
  w.am->Login(false);
  ASSERT_TRUE(w.StepUntil([&] { return !game.MessagesNamed("login").empty(); }));
  const Json login = game.MessagesNamed("login").at(0).body;
  // The message name comes first, then the account, the role id from the auth reply, the token,
  // the login data and the reconnect flag. The login data travels as compact JSON text inside a
  // string, not as a nested object.
  EXPECT_EQ(login, (Json::array({"login", "alice", 70, kToken, R"({"k":1,"s":"x"})", false})));

  // The list is compared exactly, so a milestone reported twice or out of order fails too.
  EXPECT_EQ(w.Reports(), (std::vector<int>{104, 105, 106}));
  // The streamed part is evaluated only when the check fails, so at(0) is not reached on an empty
  // list.
  EXPECT_TRUE(w.peer.Problems().empty()) << w.peer.Problems().at(0);
  // Neither the token nor the password reaches the log.
  EXPECT_TRUE(w.LogsContain("Author result:"));
  // The positive search before this shows that the listener receives lines; without it the two
  // negative ones could pass on an empty log.
  EXPECT_FALSE(w.LogsContain(kToken));
  EXPECT_FALSE(w.LogsContain("pw-secret"));

  network.DestroyNetworkChannel("PathFinding");
  w.events->Unsubscribe(pf::NetworkConnectedEventArgs::EventId,
                        pf::EventHandler(&key, [](void*, pf::BaseEventArgs&) {}, &key));
  game.Stop();
}

// Checks that the wait is counted per server id, in server time, and that Reset does not restart
// it.
TEST(AccountManagerTest, ServerTagPollWaits121ServerSecondsPerIdAcrossReset) {
  AccountWorld w;
  const Json rec = Peer::Server(7, "127.0.0.1", 1, "seven");
  const Json list{{"roles", Json::array()},
                  {"servers", Json::array({rec, Peer::Server(8, "127.0.0.1", 1, "eight")})}};
  w.peer.SetAuthReply(w.peer.AuthReply(rec, Peer::Role(7, 70, "r", 1), Json::object()));
  w.peer.SetServerList(list);
  ASSERT_EQ(w.Auth("bob", "pw"), "");
  ASSERT_TRUE(w.LoadServerList());

  struct Step {
    int64_t at;
    std::function<void()> before;
    int polled;  // id expected at once, 0 for none
  };
  // Server 7 is polled at 1000 and is due again at 1000 + 121 = 1121, so 1120 gives nothing.
  // Server 8 is polled at 1120 and is due at 1241; server 7, polled at 1121, is due at 1242. At
  // 1200 both are still waiting, although the account was reset and authorised anew.
  const Step steps[] = {
      {1000, nullptr, 7},
      {1120, nullptr, 0},
      {1120, [&] { w.am->SetSelectServer(8); }, 8},  // another server goes out at once
      {1121, [&] { w.am->SetSelectServer(7); }, 7},      // 121 s after its last poll
      {1200, [&] { w.am->Reset(); }, 0},                  // no auth reply: nothing
      {1200, [&] { ASSERT_EQ(w.Auth("bob", "pw"), ""); ASSERT_TRUE(w.LoadServerList()); }, 0},
      {1241, [&] { w.am->SetSelectServer(8); }, 8},  // its time survived the Reset
      {1241, [&] { w.am->SetSelectServer(7); }, 0},
      {1242, nullptr, 7},
  };
  std::vector<int> expected;
  for (const Step& s : steps) {
    w.serverSeconds = s.at;
    // Runs after the clock is set, so whatever it triggers sees the time of its own step. An
    // ASSERT inside such a lambda leaves only the lambda, and the loop goes on.
    if (s.before) s.before();
    w.am->OnUpdate();
    w.am->OnUpdate();  // a second call in the same second never polls again
    // Read before another frame runs, so a request started just now is still counted, and one that
    // should not have started cannot finish unseen.
    EXPECT_EQ(w.routines->Count(), s.polled != 0 ? 1u : 0u) << "at " << s.at;  // requests started
    if (s.polled != 0) {
      expected.push_back(s.polled);
      // The expected size is the total since the start of the test, as the peer keeps its earlier
      // calls. The wait after it lets the routine end, so the next step counts from zero.
      ASSERT_TRUE(w.peer.WaitForCalls(Peer::kServerTagPath, expected.size(), 5s)) << "at " << s.at;
      ASSERT_TRUE(w.StepUntil([&] { return w.routines->Count() == 0; }));
    }
  }
  // A few more frames give a stray request the chance to reach the peer before the full list is
  // compared.
  for (int i = 0; i < 5; ++i) w.Step();
  EXPECT_EQ(PolledIds(w.peer), expected);
}

TEST(AccountManagerTest, PollRepliesChangeOnlyTheAuthReplyServersAndFailuresChangeNothing) {
  AccountWorld w;
  const Json rec = Peer::Server(7, "127.0.0.1", 1, "seven");
  w.peer.SetAuthReply(w.peer.AuthReply(rec, Peer::Role(7, 70, "r", 1), Json::object()));
  // This list has no "roles" member and must still be accepted.
  w.peer.SetServerList(Json{{"servers", Json::array({rec, Peer::Server(8, "127.0.0.1", 1, "eight")})}});
  ASSERT_EQ(w.Auth("bob", "pw"), "");
  ASSERT_TRUE(w.LoadServerList());

  // A server that lives only in the server map is not changed by its poll.
  w.peer.SetServerTag(8, 4, 55);
  w.am->SetSelectServer(8);
  w.Step();  // delivers the selection's own event, so the wait below is for the poll reply
  // Taken after the selection's event was delivered; otherwise that event would end the wait
  // before the poll reply is in.
  const int before = w.selectEvents;
  w.am->OnUpdate();
  ASSERT_TRUE(w.StepUntil([&] { return w.selectEvents > before; }));
  // The poll answered 4, yet the map entry keeps its 1: the reply is written to servers held in
  // the auth reply, and 8 is not one of them.
  EXPECT_EQ(w.am->GetServerData(8)->tag, 1);

  struct Case {
    const char* name;
    Peer::Reply reply;
  };
  // One failure per layer: the HTTP status, the JSON syntax and the type of a member. The first
  // has a well-formed body, so its status alone has to stop the change.
  const Case cases[] = {
      {"http error", {500, R"({"tag":4,"down_time":9})"}},
      {"not json", {200, "tag=4"}},
      {"wrong kind", {200, R"({"tag":"4"})"}},
  };
  int64_t now = 5000;
  for (const Case& c : cases) {
    w.peer.SetServerTagRaw(c.reply);
    w.am->SetSelectServer(7);
    w.Step();  // delivers the selection's own event
    // The clock reads 5200, 5400 and 5600 in turn. Steps of 200 s exceed the 121 s wait, so each
    // case really sends a poll.
    w.serverSeconds = now += 200;
    const size_t calls = w.peer.CallsTo(Peer::kServerTagPath).size();
    const int events = w.selectEvents;
    w.am->OnUpdate();
    ASSERT_TRUE(w.peer.WaitForCalls(Peer::kServerTagPath, calls + 1, 5s)) << c.name;
    // The request must be over before the checks, or an unchanged tag would only mean that the
    // reply had not been handled yet.
    ASSERT_TRUE(w.StepUntil([&] { return w.routines->Count() == 0; })) << c.name;
    EXPECT_EQ(w.am->GetServerURec()->tag, 1) << c.name;
    EXPECT_EQ(w.selectEvents, events) << c.name;
  }
}

TEST(AccountManagerTest, AuthRepliesGiveTheirTextKeys) {
  // A short time-out, so that the slow case ends quickly.
  AccountWorld w(1500ms);
  const Json good = w.peer.AuthReply(Peer::Server(7, "127.0.0.1", 1, "s"), Peer::Role(7, 70, "r", 1), 0);
  struct Case {
    const char* name;
    Peer::Reply reply;
    std::string key;
  };
  // Carries the good body, so only the delay can make this case fail.
  const Peer::Reply slow = Delayed(good.dump(), 4000ms);
  // The status is judged before the body: "internal_error" gives key 2 with status 200 but key 1
  // with status 500. The word "null" has a key of its own although it is valid JSON, while broken
  // JSON, unknown words and members of the wrong type share key 9.
  const Case cases[] = {
      {"empty", {200, ""}, "login_window_verification_error_1"},
      {"http error", {500, "internal_error"}, "login_window_verification_error_1"},
      {"past the time-out", slow, "login_window_verification_error_1"},
      {"failed", {200, "failed"}, "login_window_verification_error_1"},
      {"internal_error", {200, "internal_error"}, "login_window_verification_error_2"},
      {"password_incorrect", {200, "password_incorrect"}, "login_window_verification_error_3"},
      {"password_length_limited", {200, "password_length_limited"}, "login_window_verification_error_4"},
      {"create_failed", {200, "create_failed"}, "login_window_verification_error_5"},
      {"cannot_create_account", {200, "cannot_create_account"}, "login_window_verification_error_6"},
      {"platform_incorrect", {200, "platform_incorrect"}, "login_window_verification_error_7"},
      {"null", {200, "null"}, "login_window_verification_error_8"},
      {"invalid json", {200, R"({"token":)"}, "login_window_verification_error_9"},
      {"unknown word", {200, "exploded"}, "login_window_verification_error_9"},
      {"wrong kinds", {200, R"({"token":5})"}, "login_window_verification_error_9"},
      {"good", {200, good.dump()}, ""},
  };
  for (const Case& c : cases) {
    w.peer.SetAuthRaw(c.reply);
    EXPECT_EQ(w.Auth("carol", "pw"), c.key) << c.name;
    // A reply is held exactly when the key is empty.
    EXPECT_EQ(w.am->AuthResultData().has_value(), c.key.empty()) << c.name;
    // Drops the account, so a case cannot pass on what an earlier one left behind.
    w.am->Reset();
  }
  EXPECT_TRUE(w.peer.Problems().empty());
}

TEST(AccountManagerTest, UnreadableReplyResetsTheAccountAndANewAccountIsReported) {
  AccountWorld w;
  Json reply = w.peer.AuthReply(Peer::Server(7, "127.0.0.1", 1, "s"), Peer::Role(7, 70, "r", 1), 0);
  // AuthResult has no member of this name, yet its presence in the reply must add report 108 after
  // 104 and 105.
  reply["new_account"] = true;
  w.peer.SetAuthReply(reply);
  ASSERT_EQ(w.Auth("dave", "pw"), "");
  EXPECT_EQ(w.Reports(), (std::vector<int>{104, 105, 108}));

  // There is no Reset in between: the account of the first auth is still held, and the unreadable
  // reply itself has to clear it.
  w.peer.SetAuthRaw({200, "{not json"});
  EXPECT_EQ(w.Auth("dave", "pw"), "login_window_verification_error_9");
  EXPECT_FALSE(w.am->AuthResultData().has_value());
  EXPECT_EQ(w.am->AccountName(), "");
}

TEST(AccountManagerTest, SdkAuthSendsTheClaim) {
  AccountWorld w;
  w.peer.SetAuthReply(w.peer.AuthReply(Peer::Server(7, "127.0.0.1", 1, "s"), Peer::Role(7, 70, "r", 1), 0));
  // The last braces leave the claim at its defaults; the lines below set only the two members this
  // test chooses.
  Auth_Halcyra body{"sdk-1", "1700000000", "sig-abcdef", {}};
  body.claim.device_id = "device-42";
  body.claim.device_language = 10;
  bool replied = false;
  // Posted directly, as the Auth helper builds an own-account body. The reply is only waited for
  // and not handed to the manager, since the test is about the request.
  w.am->PostRequestAuth(AccountManager::AUTH_TYPE_HALCYRA, AccountManager::AuthBody(body),
                        [&](const std::string&) { replied = true; });
  ASSERT_TRUE(w.StepUntil([&] { return replied; }));
  const auto calls = w.peer.CallsTo(Peer::kHalcyraPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].problem, "");
  // Not set above, so this shows that a default value is sent as well.
  EXPECT_EQ(calls[0].body["claim"]["device_os"], "Android");
  EXPECT_EQ(calls[0].body["sign"], "sig-abcdef");
  EXPECT_FALSE(w.LogsContain("sig-abcdef"));
}

TEST(AccountManagerTest, ServerListFillsTheMapInOrderAndAnEmptyListKeepsIt) {
  AccountWorld w;
  auto server = [](int id, const char* name, int tag) {
    ServerInfo s;
    s.id = id;
    s.name = name;
    s.tag = tag;
    return s;
  };
  // Four entries with three different ids. In the first name the percent codes are the UTF-8 bytes
  // of one character and the plus sign stands for a space, which gives "北 1".
  w.am->InitServerList({}, {server(1, "%E5%8C%97+1", 4), server(2, "b", 1), server(3, "c", 1), server(2, "b2", 1)});
  EXPECT_EQ(w.am->ServerCount(), 3);
  EXPECT_EQ(w.am->GetServerData(1)->name, "北 1");
  EXPECT_EQ(w.am->GetServerData(2)->name, "b2");  // a repeated id replaces the entry in its place
  ASSERT_TRUE(w.am->GetRecommendServer().has_value());
  // Server 1 comes first but has tag 4, so the choice passes on to server 2, the first one with
  // tag 1.
  EXPECT_EQ(w.am->GetRecommendServer()->id, 2);
  EXPECT_FALSE(w.am->GetServerData(9).has_value());

  // An empty server list leaves the map at three entries, while GetServerList returns the list as
  // it was given. Both roles are on server 1; the one with time 9 moves ahead of the one with time
  // 5.
  w.am->InitServerList({Roles{1, 10, "a", 0, 0, 5}, Roles{1, 11, "b", 0, 0, 9}}, {});
  EXPECT_EQ(w.am->ServerCount(), 3);
  EXPECT_TRUE(w.am->GetServerList().servers.empty());
  EXPECT_EQ(w.am->GetServerList().roles.at(0).id, 11);

  w.am->SetSelectServer(9);  // not in the map: nothing
  EXPECT_FALSE(w.am->GetSelectServerinfo().has_value());
  w.am->SetSelectServer(3);
  EXPECT_EQ(w.am->GetSelectServerinfo()->name, "c");
  w.am->Reset();
  EXPECT_EQ(w.am->ServerCount(), 0);
  EXPECT_FALSE(w.am->GetSelectServerinfo().has_value());
}

// The expected ids run 0, 0, 70, 12 and 70: a chosen role wins, then the role of the auth reply,
// then 0.
TEST(AccountManagerTest, RoleIdFallsBackToTheAuthReplyRole) {
  AccountWorld w;
  EXPECT_EQ(w.am->GetSelectRoleID(), 0);  // no auth reply
  hm::AuthResult noRole;
  w.am->AuthResult("erin", noRole);
  EXPECT_EQ(w.am->GetSelectRoleID(), 0);
  hm::AuthResult withRole;
  withRole.role = Roles{7, 70, "r", 0, 0, 0};
  w.am->AuthResult("erin", withRole);
  EXPECT_EQ(w.am->GetSelectRoleID(), 70);
  w.am->SetSelectRoleID(12);
  EXPECT_EQ(w.am->GetSelectRoleID(), 12);
  // -1 withdraws the choice of 12, so the reply's role shows again.
  w.am->SetSelectRoleID(-1);
  EXPECT_EQ(w.am->GetSelectRoleID(), 70);
}

TEST(AccountManagerTest, LoginNeedsAnAuthReplyANameAndLoginData) {
  AccountWorld w;
  std::vector<Json> sent;
  char key = 0;
  // Nothing is connected here, so the test listens to the send event itself and keeps a copy of
  // the arguments of each packet.
  w.events->Subscribe(NetworkSendEventArgs::EventId, pf::EventHandler(&key, [&](void*, pf::BaseEventArgs& e) {
    auto& send = static_cast<NetworkSendEventArgs&>(e);
    sent.push_back(Json(send.Packet()->Args));
  }, &key));
  // Three refusals follow in order: no auth reply, an empty account name, and a reply whose login
  // data is absent. The first two are also recognised by their log lines, the third only by
  // nothing being sent.
  w.am->Login(false);
  hm::AuthResult missingData;
  missingData.token = "t";
  w.am->AuthResult("", missingData);
  w.am->Login(false);
  w.am->AuthResult("frank", missingData);
  w.am->Login(false);
  // Events are delivered by a frame. Without this step the list would be empty even if a login had
  // gone out.
  w.Step();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(w.LogsContain("[AccountManager.Login] Can not login game,auth result data is null."));
  EXPECT_TRUE(w.LogsContain("[AccountManager.Login] Can not login game,account name is null or empty."));
  EXPECT_TRUE(w.Reports().empty());

  hm::AuthResult ok = missingData;
  // A JSON null, which differs from the discarded default: the login is allowed and sends the text
  // "null".
  ok.login_with_data = Json();
  ok.role = Roles{1, 5, "r", 0, 0, 0};
  w.am->AuthResult("frank", ok);
  w.am->Login(true);
  w.Step();
  ASSERT_EQ(sent.size(), 1u);
  // These are the packet's arguments alone, without the message name that leads the body seen by
  // the game peer.
  EXPECT_EQ(sent[0], (Json::array({"frank", 5, "t", "null", true})));
  EXPECT_TRUE(w.Reports().empty());  // a reconnect reports no milestone
  w.events->Unsubscribe(NetworkSendEventArgs::EventId, pf::EventHandler(&key, [](void*, pf::BaseEventArgs&) {}, &key));
}

TEST(AccountManagerTest, LoginFailedShowsTheReasonText) {
  AccountWorld w;
  const char* oldTz = std::getenv("TZ");
  // Copied before TZ changes, because setenv may invalidate the pointer from getenv. After this,
  // oldTz only tells whether the variable was set.
  const std::string savedTz = oldTz ? oldTz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  struct Case {
    std::vector<Json> data;
    std::string dialog;  // "" for none
  };
  // The world's language hook joins key and parameters with bars, so "||" at the end means that
  // both were empty. 1700000000 is 22:13:20 UTC; the text drops the seconds, and the time may come
  // as a number or as a string. An unknown reason is passed on as the first parameter, and an
  // empty or absent one opens no dialog.
  const Case cases[] = {
      {{"failed"}, "login_window_login_error_1||"},
      {{"internal_error"}, "login_window_login_error_2||"},
      {{"param_incorrect"}, "login_window_login_error_3||"},
      {{"token_expiration"}, "login_window_login_error_4||"},
      {{"cannot_create_role"}, "login_window_login_error_5||"},
      {{"camp_incorrect"}, "login_window_login_error_6||"},
      {{"full"}, "login_window_login_error_7||"},
      {{"repeat_name"}, "login_window_login_error_8||"},
      {{"length_limited"}, "login_window_login_error_9||"},
      {{"maintenance"}, "login_window_login_error_10||"},
      {{"ban", "cheating", 1700000000}, "login_window_login_error_11|cheating|Tuesday, 14 November 2023 22:13"},
      {{"ban", "spam", "1700000000"}, "login_window_login_error_11|spam|Tuesday, 14 November 2023 22:13"},
      {{"ban"}, "login_window_login_error_11||"},
      {{"no_such_reason"}, "login_window_login_error_12|no_such_reason|"},
      {{""}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    w.dialogs.clear();
    w.am->LoginFailed(c.data);
    if (c.dialog.empty()) {
      EXPECT_TRUE(w.dialogs.empty()) << Json(c.data).dump();
    } else {
      EXPECT_EQ(w.dialogs, std::vector<std::string>{c.dialog}) << Json(c.data).dump();
    }
  }
  // A TZ that was not set is removed instead of being set to "", as an empty TZ would mean UTC and
  // not the local zone.
  if (oldTz) {
    ::setenv("TZ", savedTz.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();

  // Without the language service the key itself is shown.
  auto hooks = AccountServices::Get();
  // The set is a copy with just this entry cleared. It goes back whole because Set replaces all
  // hooks, and the dialog hook is still needed to see the text.
  hooks.GetCurLanguageTxt = nullptr;
  AccountServices::Set(hooks);
  w.dialogs.clear();
  w.am->LoginFailed({"full"});
  EXPECT_EQ(w.dialogs, std::vector<std::string>{"login_window_login_error_7"});
}

TEST(AccountManagerTest, SavedPasswordIsUnreadableInThePrefsFileAndBackAfterARestart) {
  std::filesystem::path prefsFile;
  {
    AccountWorld w;
    EXPECT_EQ(w.am->LastAccountName(), "");
    EXPECT_EQ(w.am->LastAccountPassword(), "");
    EXPECT_EQ(w.am->LastServerID(), 0);

    // The empty password marks this login as one whose name is not to be stored.
    w.am->LoginSucceed("sdk-account", "");  // SDK login: milestone only
    EXPECT_EQ(w.Reports(), std::vector<int>{107});
    EXPECT_FALSE(pf::Prefs::HasKey(AccountManager::LAST_USER_NAME_KEY));

    w.am->LoginSucceed("gina", "correct-horse-battery");
    prefsFile = pf::Prefs::File();
    // The account name and the key must be found, which shows that the file was written and read.
    // The search for only part of the password also catches one stored in pieces.
    const std::string text = ReadFile(prefsFile);
    EXPECT_NE(text.find("gina"), std::string::npos);
    EXPECT_NE(text.find("ACCOUNT_PASSWORD"), std::string::npos);
    EXPECT_EQ(text.find("correct-horse"), std::string::npos);

    hm::AuthResult reply;
    // The last server is kept per account, so an account has to be held before SaveServerID. An
    // empty reply is enough for that.
    w.am->AuthResult("gina", reply);
    w.am->SaveServerID(0);
    EXPECT_EQ(w.am->LastServerID(), 0);
    w.am->SaveServerID(8);
    EXPECT_EQ(w.am->LastServerID(), 8);

    // A restart of the process: both stores reopen from their files.
    pf::Prefs::DeleteAll();
    pf::SecureStore::Close();
    pf::Prefs::Open(prefsFile);
    pf::SecureStore::Open(w.dir);
    // The other half of the restart: dropping the instance makes Instance() give a manager that
    // holds no account, so what it returns must come from the stores.
    w.am->Dispose();
    w.am = AccountManager::Instance();
    EXPECT_EQ(w.am->LastAccountName(), "gina");
    EXPECT_EQ(w.am->LastAccountPassword(), "correct-horse-battery");
    EXPECT_EQ(w.am->LastServerID(), 0);  // no account held yet
    w.am->AuthResult("gina", reply);
    EXPECT_EQ(w.am->LastServerID(), 8);
    // Another account does not see the server saved for "gina".
    w.am->AuthResult("other", reply);
    EXPECT_EQ(w.am->LastServerID(), 0);

    // A store that cannot decrypt reads as no password.
    const std::string sealed = pf::Prefs::GetString(AccountManager::LAST_USER_PASSWORD);
    // Plain text in place of the sealed text must not come back as a password, even though it is
    // the right one.
    pf::Prefs::SetString(AccountManager::LAST_USER_PASSWORD, "correct-horse-battery");
    EXPECT_EQ(w.am->LastAccountPassword(), "");
    // The sealed text is put back first, so the empty result below can only come from the missing
    // key file.
    pf::Prefs::SetString(AccountManager::LAST_USER_PASSWORD, sealed);
    std::filesystem::remove(pf::SecureStore::KeyFile());
    EXPECT_EQ(w.am->LastAccountPassword(), "");
  }
}

TEST(AccountManagerTest, ServerSuppliedAddressesMustBeHttpsOrLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is compared without regard to case. Plain http passes only for a loopback host,
  // given as an address or as a name; file and ftp are refused, ftp even for loopback.
  const Case cases[] = {
      {"https://accounts.example.com/list", true},
      {"http://127.0.0.1:9000/list", true},
      {"http://localhost/list", true},
      {"HTTP://127.0.0.1/list", true},
      {"http://accounts.example.com/list", false},
      {"file:///etc/passwd", false},
      {"ftp://127.0.0.1/list", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AccountManager::IsAllowedServiceUrl(c.url), c.allowed) << c.url;

  AccountWorld w;
  Json reply = w.peer.AuthReply(Peer::Server(7, "127.0.0.1", 1, "s"), Peer::Role(7, 70, "r", 1), 0);
  reply["list_url"] = "file:///etc/passwd";
  reply["notify_url"] = "http://accounts.example.com/notify";
  w.peer.SetAuthReply(reply);
  // The auth itself succeeds with such addresses in its reply. They are refused later, when a
  // request would use them.
  ASSERT_EQ(w.Auth("hank", "pw"), "");
  EXPECT_FALSE(w.LoadServerList());
  // Both flags start with the opposite of what is expected, so the callback has to set them.
  bool held = true;
  bool done = false;
  w.am->RequestMaintainNotify([&](bool h) {
    held = h;
    done = true;
  });
  // No frame runs after the request: for a refused address the callback is called before the
  // request returns.
  EXPECT_TRUE(done);
  EXPECT_FALSE(held);
  EXPECT_EQ(w.am->ServerCount(), 0);
}

TEST(AccountManagerTest, MaintenanceNoticeIsFetchedWithoutHeaderAndTimesOut) {
  AccountWorld w(1500ms);
  w.peer.SetAuthReply(w.peer.AuthReply(Peer::Server(7, "127.0.0.1", 1, "s"), Peer::Role(7, 70, "r", 1), 0));
  ASSERT_EQ(w.Auth("ivy", "pw"), "");

  struct Case {
    const char* name;
    Peer::Reply reply;
    bool held;
  };
  // A well-formed notice of 100 KiB, past the notice's response limit.
  const std::string huge =
      pf::Cat(R"({"maintain_notify":{"notify":")", std::string(100 * 1024, 'x'), R"(","title":"t"}})");
  // The failures come first, so the notice held at the end can only be from the last case. The
  // late and the oversized reply are both well-formed and would be accepted if time and size did
  // not count.
  const Case cases[] = {
      {"past the time-out", Delayed(R"({"maintain_notify":{"notify":"late","title":"t"}})", 4000ms), false},
      {"bad json", {200, "{"}, false},
      {"100 KiB body", {200, huge}, false},
      {"good", {200, R"({"maintain_notify":{"notify":"Back at noon","title":"Maintenance"}})"}, true},
  };
  for (const Case& c : cases) {
    w.peer.SetNotifyRaw(c.reply);
    bool done = false;
    bool held = false;
    w.am->RequestMaintainNotify([&](bool h) {
      held = h;
      done = true;
    });
    // Every case must call back, the failed ones too; a caller waiting for the notice would hang
    // otherwise.
    ASSERT_TRUE(w.StepUntil([&] { return done; })) << c.name;
    EXPECT_EQ(held, c.held) << c.name;
  }
  ASSERT_TRUE(w.am->GetMaintainNotify().has_value());
  EXPECT_EQ(w.am->GetMaintainNotify()->notify, "Back at noon");
  EXPECT_TRUE(w.peer.Problems().empty()) << w.peer.Problems().at(0);
}

}  // namespace
}  // namespace hm::test
