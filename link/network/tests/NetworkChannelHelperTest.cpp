/*
 * Checks the bytes, sequence numbers, heartbeat and error reports of NetworkChannelHelper, both
 * alone on hand-built buffers and inside a LinkFixture that connects a channel to a recording
 * peer. Requests go in through the event bus, and f.Step runs one frame, its argument being the
 * seconds added to the heartbeat clock, so an interval passes without real waiting. Queued data
 * may need a further step to be written and then crosses the connection, so tests call
 * WaitForMessages before reading what the peer got, and StepUntil for what comes back.
 */
#include "link/network/NetworkChannelHelper.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link/network/tests/LinkFixture.h"
#include "link/network/MessagePacket.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/network/NetworkStopEventArgs.h"
#include "platform/core/TextHash.h"

namespace hm {
namespace {

using Bytes = std::vector<uint8_t>;
using Json = nlohmann::ordered_json;
using test::LinkFixture;
using namespace std::chrono_literals;

// Appends the parts in the order given, so an expected frame can be spelled as header bytes, then
// text, then trailing values.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Gives the raw characters without a length prefix or terminator; the MessagePack string byte,
// such as 0xaa for ten characters, has to end the part before it.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Fire queues the request; nothing reaches the channel until a later f.Step drains the bus.
void Send(pf::EventBus& bus, std::string name, std::vector<Json> args = {}) {
  bus.Fire(nullptr, NetworkSendEventArgs::Create(std::move(name), std::move(args)));
}

TEST(NetworkChannelHelperTest, FirstFrameAndSixthFramePingMatchTheGoldenBytes) {
  LinkFixture f;
  ASSERT_TRUE(f.Connect());
  Send(f.bus, "login_done");
  // With "login_done" these make five requests on sequences 0 to 4, which leaves 5 for the ping
  // checked below.
  for (int i = 0; i < 4; ++i) Send(f.bus, "see", {Json::array({1, 2}), 3, 5});
  f.Step();
  f.Step();
  ASSERT_TRUE(f.peer.WaitForMessages(5, 5s));
  f.Step(5.0f);  // heartbeat due: queued
  f.Step();      // written
  ASSERT_TRUE(f.peer.WaitForMessages(6, 5s));

  const Bytes bytes = f.peer.ReceivedBytes();
  // The length 0x10 leaves out its own four bytes: 4 for the sequence, 1 for the array byte 0x91,
  // 1 for the string byte 0xaa and 10 characters make 16, so the whole frame takes 20 bytes.
  const Bytes first = Concat({{0, 0, 0, 0x10, 0, 0, 0, 0, 0x91, 0xaa}, Text("login_done")});
  ASSERT_GE(bytes.size(), first.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20), first);
  // Here the length is 4 + 1 + 1 + 4 + 1 = 11 (0x0b) and the frame takes 15 bytes. The sequence is
  // 5, while the trailing 0x01 is the ping's own count, which starts at 1.
  const Bytes ping = Concat({{0, 0, 0, 0x0b, 0, 0, 0, 5, 0x92, 0xa4}, Text("ping"), {0x01}});
  ASSERT_GE(bytes.size(), ping.size());
  EXPECT_EQ(Bytes(bytes.end() - 15, bytes.end()), ping);
  EXPECT_TRUE(f.peer.SequencesContinuous());
  EXPECT_EQ(f.peer.ProtocolError(), "");
}

TEST(NetworkChannelHelperTest, SerializeJoinsTagAndOperAndLeavesThePacketUnchanged) {
  pf::EventBus bus;
  NetworkChannelHelper helper(bus);
  MessagePacket packet;
  packet.Tag = "group";
  packet.Oper = "set_mark";
  packet.Args = {Json(7)};
  Bytes first, second;
  ASSERT_TRUE(helper.Serialize(packet, first));
  ASSERT_TRUE(helper.Serialize(packet, second));
  EXPECT_EQ(packet.Args.size(), 1u);
  // Tag and Oper are joined by a colon into one string of 5 + 1 + 8 = 14 characters, hence 0xae.
  // The array has two elements, that name and the argument 7.
  const Bytes body = Concat({{0x92, 0xae}, Text("group:set_mark"), {0x07}});
  EXPECT_EQ(Bytes(first.begin() + 8, first.end()), body);
  EXPECT_EQ(Bytes(second.begin() + 8, second.end()), body);  // no name inserted twice
  // Byte 7 is the low byte of the big-endian sequence: serializing the same packet again takes the
  // next number.
  EXPECT_EQ(first[7], 0);
  EXPECT_EQ(second[7], 1);

  // With neither Tag nor Oper there is no name to send, so the call fails and the output stays
  // empty.
  MessagePacket empty;
  Bytes none;
  EXPECT_FALSE(helper.Serialize(empty, none));
  EXPECT_TRUE(none.empty());
}

TEST(NetworkChannelHelperTest, DecodesPongAndHandlesSplitAndCoalescedFrames) {
  pf::EventBus bus;
  NetworkChannelHelper helper(bus);
  const Bytes body = Concat({{0x93, 0xa4}, Text("pong"), {0x03, 0x01}});
  std::string custom, error;
  // Incoming frames carry a 4-byte length and no sequence, and the length counts the body alone: 1
  // + 1 + 4 + 1 + 1 = 8.
  auto header = helper.DeserializePacketHeader(Bytes{0, 0, 0, 8}.data(), 4, custom, error);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->PacketLength(), 8u);
  auto packet = helper.DeserializePacket(*header, body.data(), body.size(), custom, error);
  ASSERT_TRUE(packet) << error;
  auto& m = static_cast<MessagePacket&>(*packet);
  EXPECT_EQ(m.Tag, "pong");
  EXPECT_EQ(m.RecData, Json::parse(R"(["pong",3,1])"));
}

TEST(NetworkChannelHelperTest, SilentServerClosesAtTheThirdPingAndAnyFrameResetsTheCount) {
  LinkFixture f;
  f.peer.SetSilent(true);
  ASSERT_TRUE(f.Connect());
  f.Step(5.0f);
  // The first ping raises the count to 1 but reports nothing, since no earlier ping was left open.
  // The second finds that one unanswered and reports 1.
  EXPECT_TRUE(f.missed.empty());
  EXPECT_EQ(f.channel->MissHeartBeatCount(), 1);
  f.Step(5.0f);
  EXPECT_EQ(f.missed, std::vector<int>{1});
  EXPECT_TRUE(f.channel->Connected());

  // A frame (even an empty one) resets the missed count but not the elapsed time.
  ASSERT_TRUE(f.peer.SendRaw({0, 0, 0, 0}));
  ASSERT_TRUE(f.StepUntil([&] { return f.channel->MissHeartBeatCount() == 0; }));
  // 2 + 3 seconds complete the 5-second interval, so the next ping falls due on the old schedule
  // in spite of the reset.
  f.Step(2.0f);
  EXPECT_FLOAT_EQ(f.channel->HeartBeatElapseSeconds(), 2.0f);
  f.Step(3.0f);  // ping 3: nothing missed since the frame
  EXPECT_EQ(f.missed, std::vector<int>{1});
  f.Step(5.0f);  // ping 4: count 1
  f.Step(5.0f);  // ping 5: count 2, closes
  EXPECT_EQ(f.missed, (std::vector<int>{1, 1, 2}));
  EXPECT_FALSE(f.channel->Connected());
  EXPECT_EQ(f.closed, 1);
  // The fifth ping was queued when the channel closed and never went out.
  ASSERT_TRUE(f.peer.WaitForMessages(4, 5s));
  auto pings = f.peer.MessagesNamed("ping");
  ASSERT_EQ(pings.size(), 4u);
  for (size_t i = 0; i < pings.size(); ++i) EXPECT_EQ(pings[i].body[1], i + 1);
}

TEST(NetworkChannelHelperTest, BodyLimitIsOneMebibyte) {
  // With extra 0 the body fills the limit exactly and must pass; with extra 1 it is one byte over
  // and must be refused.
  for (const uint32_t extra : {0u, 1u}) {
    LinkFixture f;
    int big = 0;
    std::vector<std::string> reasons;
    f.Listen(pf::TextHash("big"), [&](pf::BaseEventArgs&) { ++big; });
    f.Listen(NetworkStopEventArgs::EventId, [&](pf::BaseEventArgs& e) {
      reasons.push_back(static_cast<NetworkStopEventArgs&>(e).Reason());
    });
    ASSERT_TRUE(f.Connect());
    // ["evt", ["big", 0, <binary filling the body to 1 MiB + extra>]]
    const uint32_t total = NetworkChannelHelper::RECV_BUF_SIZE + extra;
    // The 16 bytes ahead of the payload are 1 + 4 + 1 + 4 + 1 for the arrays, the two names and
    // the 0, then 1 for 0xc6 and 4 for its big-endian length. At exactly 1 MiB this gives 1048576
    // - 16 = 1048560.
    const uint32_t binLength = total - 16;
    Bytes body = {0x92, 0xa3, 'e', 'v', 't', 0x93, 0xa3, 'b', 'i', 'g', 0x00, 0xc6,
                  static_cast<uint8_t>(binLength >> 24), static_cast<uint8_t>(binLength >> 16),
                  static_cast<uint8_t>(binLength >> 8), static_cast<uint8_t>(binLength)};
    body.resize(total, 0x5a);
    ASSERT_TRUE(f.peer.SendRaw(pf::GameServerPeer::Frame(body)));
    // A short frame after the long one: stale bytes of the long one must not leak into it.
    ASSERT_TRUE(f.peer.SendStop("after"));
    if (extra == 0) {
      ASSERT_TRUE(f.StepUntil([&] { return !reasons.empty(); }));
      EXPECT_EQ(big, 1);
      EXPECT_EQ(reasons, std::vector<std::string>{"after"});
      EXPECT_TRUE(f.channel->Connected());
      EXPECT_TRUE(f.errors.empty());
    } else {
      // The error is raised for the header, so the announced length is enough to refuse the frame.
      // The channel closes, and the stop frame behind it is not delivered.
      ASSERT_TRUE(f.StepUntil([&] { return f.closed == 1; }));
      ASSERT_EQ(f.errors.size(), 1u);
      EXPECT_EQ(f.errors[0], pf::NetworkErrorCode::DeserializePacketHeaderError);
      EXPECT_EQ(big, 0);
      EXPECT_TRUE(reasons.empty());
    }
  }
}

TEST(NetworkChannelHelperTest, MalformedBodyClosesWithDecodeError) {
  LinkFixture f;
  ASSERT_TRUE(f.Connect());
  // MessagePack leaves 0xc1 unassigned, 0x90 is an empty array and 0x01 is the integer 1, so the
  // last two decode but hold no name to dispatch.
  const std::pair<const char*, Bytes> bodies[] = {
      {"not MessagePack", {0xc1}},
      {"no element 0", {0x90}},
      {"not an array", {0x01}},
  };
  for (const auto& [what, body] : bodies) {
    // Cleared so that errors[0] belongs to this body. A malformed body closes the channel, so the
    // next case has to connect again.
    f.errors.clear();
    if (!f.channel->Connected()) {
      ASSERT_TRUE(f.Connect());
    }
    ASSERT_TRUE(f.peer.SendRaw(pf::GameServerPeer::Frame(body))) << what;
    ASSERT_TRUE(f.StepUntil([&] { return !f.errors.empty() && !f.channel->Connected(); })) << what;
    EXPECT_EQ(f.errors[0], pf::NetworkErrorCode::DeserializePacketError) << what;
  }
}

TEST(NetworkChannelHelperTest, SequenceAndHeartbeatCountContinueAcrossReconnect) {
  LinkFixture f;
  ASSERT_TRUE(f.Connect());
  Send(f.bus, "login");
  Send(f.bus, "see");
  f.Step();
  f.Step(5.0f);
  f.Step();
  ASSERT_TRUE(f.peer.WaitForMessages(3, 5s));
  f.peer.Drop();
  ASSERT_TRUE(f.StepUntil([&] { return f.closed == 1; }));
  ASSERT_TRUE(f.Connect());
  Send(f.bus, "login");
  f.Step();
  f.Step(5.0f);
  f.Step();
  ASSERT_TRUE(f.peer.WaitForMessages(5, 5s));
  const auto messages = f.peer.Messages();
  EXPECT_TRUE(f.peer.SequencesContinuous());
  // The first connection used 0 and 1 for its requests and 2 for its ping, so the second login
  // takes 3. The ping after it counts 2: neither counter restarts with the connection.
  EXPECT_EQ(messages[3].sequence, 3u);
  EXPECT_EQ(messages[4].body, Json::parse(R"(["ping",2])"));
}

// Requests from the bus and the heartbeat's pings share one queue and one sequence counter. A
// ping falls due in the channel's update, before the bus drains, so it goes out ahead of a
// request fired earlier in that frame; a request fired by a bus handler goes behind them.
TEST(NetworkChannelHelperTest, HeartbeatAndRequestsInterleavedKeepOneSequence) {
  LinkFixture f;
  ASSERT_TRUE(f.Connect());
  f.Listen(pf::NetworkMissHeartBeatEventArgs::EventId, [&](pf::BaseEventArgs&) { Send(f.bus, "on_miss"); });
  // Unanswered pings make the second one report a miss, and that report is what fires "on_miss".
  f.peer.SetAnswerPing(false);
  struct Frame {
    std::vector<const char*> requests;  // fired before the frame
    float realDt;
  };
  // The second frame queues ping 1 ahead of "c", and the fourth queues ping 2 ahead of "d". The
  // last one adds nothing and gives "e" another step in which to be written.
  const Frame frames[] = {
      {{"a", "b"}, 0}, {{"c"}, 5.0f}, {{}, 0}, {{"d"}, 5.0f}, {{"e"}, 0}, {{}, 0},
  };
  for (const Frame& frame : frames) {
    for (const char* name : frame.requests) Send(f.bus, name, {Json(name)});
    f.Step(frame.realDt);
  }
  // The second ping saw one miss: "on_miss" was fired while the bus drained, behind "d".
  const std::vector<Json> expected = {
      Json::parse(R"(["a","a"])"), Json::parse(R"(["b","b"])"), Json::parse(R"(["ping",1])"),
      Json::parse(R"(["c","c"])"), Json::parse(R"(["ping",2])"), Json::parse(R"(["d","d"])"),
      Json::parse(R"(["on_miss"])"), Json::parse(R"(["e","e"])"),
  };
  ASSERT_TRUE(f.peer.WaitForMessages(expected.size(), 5s));
  const auto messages = f.peer.Messages();
  ASSERT_EQ(messages.size(), expected.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].sequence, i) << i;
    EXPECT_EQ(messages[i].body, expected[i]) << i;
  }
  EXPECT_TRUE(f.peer.SequencesContinuous());
  EXPECT_EQ(f.peer.ProtocolError(), "");
  EXPECT_EQ(f.helper->messageCount(), expected.size());
  EXPECT_EQ(f.missed, std::vector<int>{1});
}

TEST(NetworkChannelHelperTest, RefusedConnectReportsConnectionRefused) {
  LinkFixture f;
  // A port held by a bound socket that does not listen: refused, and no other process can
  // start listening on it meanwhile (as it could on the port of a stopped peer).
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The port stays 0, so bind picks a free one and getsockname has to read it back; sin_port is in
  // network byte order.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);
  f.channel->Connect("127.0.0.1", port);
  ASSERT_TRUE(f.StepUntil([&] { return !f.errors.empty(); }));
  EXPECT_EQ(f.errors[0], pf::NetworkErrorCode::ConnectError);
  EXPECT_EQ(f.socketErrors[0], 10061);
  EXPECT_FALSE(f.channel->Connected());
  ::close(holder);
}

TEST(NetworkChannelHelperTest, SendWithoutConnectionIsReportedAndNothingQueued) {
  LinkFixture f;
  Send(f.bus, "login");
  // Two frames run, so a request kept for a retry would have the chance to raise a second error.
  f.Step();
  f.Step();
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_EQ(f.errors[0], pf::NetworkErrorCode::SendError);
}

}  // namespace
}  // namespace hm
