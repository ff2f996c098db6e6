#include "platform/network/NetworkChannel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/core/Codec.h"
#include "platform/core/World.h"
#include "platform/framework/EventBus.h"
#include "platform/network/NetworkClosedEventArgs.h"
#include "platform/network/NetworkComponent.h"
#include "platform/network/NetworkConnectedEventArgs.h"
#include "platform/network/NetworkCustomErrorEventArgs.h"
#include "platform/network/NetworkErrorEventArgs.h"
#include "platform/network/SocketError.h"
#include "platform/testkit/GameServerPeer.h"
#include "platform/testkit/TestWorld.h"

namespace pf {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// A raw body as the packet; server frames are [u32 length][body].
class RawPacket : public Packet {
 public:
  int Id() const override { return 7; }
  void Clear() override { bytes.clear(); }
  Bytes bytes;
};

struct Calls {
  int initialize = 0, shutdown = 0, prepare = 0;
  std::vector<Bytes> handled;
};

class RawHelper : public INetworkChannelHelper {
 public:
  explicit RawHelper(Calls& calls) : m_Calls(calls) {}
  uint32_t PacketHeaderLength() const override { return 4; }
  void Initialize(NetworkChannel& channel) override {
    ++m_Calls.initialize;
    struct Handler : IPacketHandler {
      Calls* calls;
      int Id() const override { return 7; }
      void Handle(NetworkChannel&, Packet& p) override {
        calls->handled.push_back(static_cast<RawPacket&>(p).bytes);
      }
    };
    auto h = std::make_shared<Handler>();
    h->calls = &m_Calls;
    channel.RegisterHandler(h);
  }
  void Shutdown() override { ++m_Calls.shutdown; }
  void PrepareForConnecting() override { ++m_Calls.prepare; }
  bool SendHeartBeat(int64_t) override { return true; }
  bool Serialize(Packet& packet, Bytes& out) override {
    // Client frame: [u32 4 + n][u32 sequence][body]
    const Bytes& body = static_cast<RawPacket&>(packet).bytes;
    const uint32_t length = static_cast<uint32_t>(body.size() + 4);
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(length >> s));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(m_Sequence >> s));
    ++m_Sequence;
    out.insert(out.end(), body.begin(), body.end());
    return true;
  }
  std::shared_ptr<IPacketHeader> DeserializePacketHeader(const uint8_t* d, size_t, std::string& custom,
                                                         std::string& error) override {
    struct Header : IPacketHeader {
      uint32_t n = 0;
      uint32_t PacketLength() const override { return n; }
    };
    auto h = std::make_shared<Header>();
    h->n = BigEndian::ReadU32(d);
    if (h->n == 0xffffffff) {
      error = "refused";
      return nullptr;
    }
    if (h->n == 3) custom = "three";
    return h;
  }
  std::shared_ptr<Packet> DeserializePacket(const IPacketHeader&, const uint8_t* body, size_t size,
                                            std::string&, std::string&) override {
    if (size == 0) return nullptr;
    auto p = std::make_shared<RawPacket>();
    p->bytes.assign(body, body + size);
    return p;
  }

 private:
  Calls& m_Calls;
  uint32_t m_Sequence = 0;
};

struct Fixture {
  EventBus bus;
  NetworkComponent network{bus};
  TestPeers peers;
  GameServerPeer& peer = peers.Game();
  Calls calls;
  std::shared_ptr<NetworkChannel> channel;
  std::vector<std::string> seen;  // event kinds in order
  std::vector<int> socketErrors;
  std::vector<std::unique_ptr<char>> keys;

  Fixture() {
    channel = network.CreateNetworkChannel("c", ServiceType::Tcp, std::make_unique<RawHelper>(calls));
    Listen(NetworkConnectedEventArgs::EventId, [this](BaseEventArgs&) { seen.push_back("connected"); });
    Listen(NetworkClosedEventArgs::EventId, [this](BaseEventArgs&) { seen.push_back("closed"); });
    Listen(NetworkCustomErrorEventArgs::EventId, [this](BaseEventArgs& e) {
      seen.push_back("custom:" + static_cast<NetworkCustomErrorEventArgs&>(e).CustomErrorData());
    });
    Listen(NetworkErrorEventArgs::EventId, [this](BaseEventArgs& e) {
      auto& err = static_cast<NetworkErrorEventArgs&>(e);
      seen.push_back(std::string("error:") + NetworkErrorCodeName(err.ErrorCode()));
      socketErrors.push_back(err.SocketErrorCode());
    });
  }
  // The channel goes first: its helper and handler point into `calls`.
  ~Fixture() {
    network.DestroyNetworkChannel("c");
    bus.Shutdown();
  }
  void Listen(int id, std::function<void(BaseEventArgs&)> fn) {
    keys.push_back(std::make_unique<char>());
    bus.Subscribe(id, EventHandler(this, [fn](void*, BaseEventArgs& e) { fn(e); }, keys.back().get()));
  }
  void Step(float dt = 0) {
    network.Update(dt, dt);
    bus.Drain();
  }
  bool StepUntil(const std::function<bool()>& done) {
    return pf::StepUntil([this] { Step(); }, done, StepLimit::Time(5s));
  }
  // Until the channel is connected and the peer has accepted this connection.
  bool Connect(const std::string& host = "127.0.0.1") {
    const int accepted = peer.ConnectionCount();
    channel->Connect(host, peer.Port());
    return StepUntil([&] { return channel->Connected(); }) && peer.WaitForConnections(accepted + 1, 5s);
  }
};

TEST(NetworkChannelTest, ErrnoMapsToSocketErrorNumbers) {
  const std::pair<int, int> cases[] = {
      {ENETDOWN, 10050}, {ENETUNREACH, 10051}, {ETIMEDOUT, 10060}, {ECONNREFUSED, 10061},
      {ECONNRESET, 10054}, {ECONNABORTED, 10053}, {EHOSTUNREACH, 10065}, {0, 0},
  };
  for (const auto& [err, code] : cases) EXPECT_EQ(SocketError::FromErrno(err), code) << err;
}

TEST(NetworkChannelTest, NamedChannelsAndHelperLifecycle) {
  Fixture f;
  EXPECT_EQ(f.calls.initialize, 1);
  EXPECT_TRUE(f.network.HasNetworkChannel("c"));
  EXPECT_EQ(f.network.GetNetworkChannel("c"), f.channel);
  Calls other;
  EXPECT_EQ(f.network.CreateNetworkChannel("c", ServiceType::Tcp, std::make_unique<RawHelper>(other)), nullptr);
  EXPECT_EQ(other.initialize, 0);
  ASSERT_TRUE(f.Connect("localhost"));  // host name resolved off the main thread
  ASSERT_TRUE(f.Connect());
  EXPECT_EQ(f.calls.prepare, 2);
  EXPECT_TRUE(f.network.DestroyNetworkChannel("c"));
  EXPECT_FALSE(f.network.DestroyNetworkChannel("c"));
  EXPECT_EQ(f.calls.shutdown, 1);
  EXPECT_FALSE(f.network.HasNetworkChannel("c"));
  EXPECT_FALSE(f.channel->Connected());
}

TEST(NetworkChannelTest, RemoteCloseDeliversEarlierPacketsThenClosesOnce) {
  Fixture f;
  ASSERT_TRUE(f.Connect());
  ASSERT_TRUE(f.peer.SendRaw({0, 0, 0, 2, 'h', 'i', 0, 0, 0, 3, 'a', 'b', 'c'}));
  ASSERT_TRUE(f.StepUntil([&] { return f.calls.handled.size() == 2; }));
  f.peer.Drop();
  ASSERT_TRUE(f.StepUntil([&] { return !f.channel->Connected(); }));
  f.channel->Close();
  f.Step();
  EXPECT_EQ(f.seen, (std::vector<std::string>{"connected", "custom:three", "closed"}));
  EXPECT_EQ(f.calls.handled[0], (Bytes{'h', 'i'}));
  EXPECT_EQ(f.calls.handled[1], (Bytes{'a', 'b', 'c'}));
}

TEST(NetworkChannelTest, RefusedHeaderStopsReceivingWithHeaderError) {
  Fixture f;
  ASSERT_TRUE(f.Connect());
  ASSERT_TRUE(f.peer.SendRaw({0xff, 0xff, 0xff, 0xff, 0, 0, 0, 1, 'x'}));
  ASSERT_TRUE(f.StepUntil([&] { return f.seen.size() >= 2; }));
  EXPECT_EQ(f.seen[1], "error:DeserializePacketHeaderError");
  EXPECT_TRUE(f.calls.handled.empty());
}

TEST(NetworkChannelTest, HeartbeatOffWhenIntervalIsZero) {
  Fixture f;
  f.channel->SetHeartBeatInterval(0);
  ASSERT_TRUE(f.Connect());
  for (int i = 0; i < 5; ++i) f.Step(10.0f);
  EXPECT_EQ(f.channel->HeartBeatCount(), 0);
  EXPECT_EQ(f.channel->MissHeartBeatCount(), 0);
}

TEST(NetworkChannelTest, SendsAreFramedInOrderOnUpdate) {
  Fixture f;
  ASSERT_TRUE(f.Connect());
  for (uint8_t i = 0; i < 3; ++i) {
    auto p = std::make_shared<RawPacket>();
    p->bytes = {0x91, static_cast<uint8_t>(i)};
    f.channel->Send(p);
  }
  EXPECT_EQ(f.peer.MessageCount(), 0u);
  f.Step();
  ASSERT_TRUE(f.peer.WaitForMessages(3, 5s));
  const auto m = f.peer.Messages();
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m[i].body, GameServerPeer::Json::array({i}));
  EXPECT_TRUE(f.peer.SequencesContinuous());
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

TEST(NetworkChannelTest, AttachedToAWorldTheHeartbeatFollowsItsSteppedClock) {
  World world;
  world.clock().UseSteppedSources();
  Fixture f;
  f.network.Attach(world);
  f.channel->Connect("127.0.0.1", f.peer.Port());
  for (int i = 0; i < 5000 && !f.channel->Connected(); ++i) {
    world.Step(0.0f);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(f.channel->Connected());
  for (int i = 0; i < 49; ++i) world.Step(0.1f);
  EXPECT_EQ(f.channel->HeartBeatCount(), 0);
  world.Step(0.11f);
  EXPECT_EQ(f.channel->HeartBeatCount(), 1);
  EXPECT_EQ(f.channel->MissHeartBeatCount(), 1);
}

}  // namespace
}  // namespace pf
