/*
 * Drives a TCP channel over real loopback sockets and checks framing, event order, closing,
 * connect time-outs and heartbeats. RawHelper supplies the wire format and records its calls in a
 * Calls object, while Fixture turns bus events into short strings. Nothing arrives by itself: a
 * test has to step, which updates the channel and then drains the bus. SlowResolver and
 * StalledPeer hold a lookup or a read open until the test lets go, so that the state in between
 * can be checked.
 */
#include "platform/network/NetworkChannel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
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
  // The same number as the Id of the handler registered in RawHelper::Initialize.
  int Id() const override { return 7; }
  void Clear() override { bytes.clear(); }
  Bytes bytes;
};

// Kept outside the helper so that the counts can still be read after the channel is destroyed. It
// must outlive the helper and the handler, which hold a reference and a pointer to it.
struct Calls {
  int initialize = 0, shutdown = 0, prepare = 0;
  std::vector<Bytes> handled;
};

// Receiving takes two steps: four header bytes give the body length, then the body becomes a
// packet. Two lengths are special here: 0xffffffff is refused, and 3 reports a custom error
// without stopping the packet.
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
        // The cast holds because DeserializePacket creates no other packet type.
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
    // The length counts the sequence number but not itself. A 2-byte body gives 6, written high
    // byte first as 0 0 0 6, followed by four sequence bytes and the body.
    const uint32_t length = static_cast<uint32_t>(body.size() + 4);
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(length >> s));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(m_Sequence >> s));
    // PrepareForConnecting does not reset this, so a reconnect with the same helper carries the
    // count on.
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
    // In this direction the length covers the body alone: 0 0 0 2 'h' 'i' gives n = 2.
    h->n = BigEndian::ReadU32(d);
    if (h->n == 0xffffffff) {
      error = "refused";
      return nullptr;
    }
    // Not a failure: the header is still returned, so a three-byte body is both reported and
    // handled.
    if (h->n == 3) custom = "three";
    return h;
  }
  std::shared_ptr<Packet> DeserializePacket(const IPacketHeader&, const uint8_t* body, size_t size,
                                            std::string&, std::string&) override {
    // An empty body yields no packet and leaves both strings untouched.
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
  // Declared before `network`, which is built on it, and therefore destroyed after it.
  EventBus bus;
  NetworkComponent network{bus};
  TestPeers peers;
  GameServerPeer& peer = peers.Game();
  Calls calls;
  std::shared_ptr<NetworkChannel> channel;
  std::vector<std::string> seen;  // event kinds in order
  std::vector<int> socketErrors;
  // One heap byte per subscription, used only for its address. The unique_ptr keeps that address
  // fixed while the vector grows; the owner passed to EventHandler is the same each time, so the
  // key is what differs.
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
      // Gets an entry for error events only, so its indexes do not line up with those of `seen`.
      socketErrors.push_back(err.SocketErrorCode());
    });
  }
  // The channel goes first: its helper and handler point into `calls`.
  ~Fixture() {
    // A test may have destroyed the channel already; the call then just returns false.
    network.DestroyNetworkChannel("c");
    bus.Shutdown();
  }
  void Listen(int id, std::function<void(BaseEventArgs&)> fn) {
    keys.push_back(std::make_unique<char>());
    bus.Subscribe(id, EventHandler(this, [fn](void*, BaseEventArgs& e) { fn(e); }, keys.back().get()));
  }
  // Drain comes second so that events raised by this update arrive in the same step. The default
  // of 0 lets a waiting loop run without adding frame time.
  void Step(float dt = 0) {
    network.Update(dt, dt);
    bus.Drain();
  }
  bool StepUntil(const std::function<bool()>& done) {
    // Qualified, because the plain name would find this member instead of the test kit's function.
    return pf::StepUntil([this] { Step(); }, done, StepLimit::Time(5s));
  }
  // Until the channel is connected and the peer has accepted this connection.
  bool Connect(const std::string& host = "127.0.0.1") {
    // Read before connecting, since the peer's count includes earlier connections: the second
    // Connect of a test waits for 2. Connected() tells only the client's side, and a test that
    // sends from the peer needs the accept as well.
    const int accepted = peer.ConnectionCount();
    channel->Connect(host, peer.Port());
    return StepUntil([&] { return channel->Connected(); }) && peer.WaitForConnections(accepted + 1, 5s);
  }
};

TEST(NetworkChannelTest, ErrnoMapsToSocketErrorNumbers) {
  // The right-hand numbers are Winsock codes, so results do not depend on the host's own errno
  // values. 0 stays 0.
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
  // A name already in use gives null, and the helper passed in is not initialized. `other` keeps
  // its count apart from that of the first helper.
  EXPECT_EQ(f.network.CreateNetworkChannel("c", ServiceType::Tcp, std::make_unique<RawHelper>(other)), nullptr);
  EXPECT_EQ(other.initialize, 0);
  ASSERT_TRUE(f.Connect("localhost"));  // host name resolved off the main thread
  // Connects again without a Close in between. PrepareForConnecting runs once per connect, which
  // makes the 2 below.
  ASSERT_TRUE(f.Connect());
  EXPECT_EQ(f.calls.prepare, 2);
  EXPECT_TRUE(f.network.DestroyNetworkChannel("c"));
  EXPECT_FALSE(f.network.DestroyNetworkChannel("c"));
  EXPECT_EQ(f.calls.shutdown, 1);
  EXPECT_FALSE(f.network.HasNetworkChannel("c"));
  // The fixture still holds a reference, so the channel object can be asked after its removal.
  EXPECT_FALSE(f.channel->Connected());
}

TEST(NetworkChannelTest, RemoteCloseDeliversEarlierPacketsThenClosesOnce) {
  Fixture f;
  ASSERT_TRUE(f.Connect());
  // Two frames in one write: length 2 with "hi" and length 3 with "abc". The second also sets off
  // the helper's custom error, seen below as "custom:three".
  ASSERT_TRUE(f.peer.SendRaw({0, 0, 0, 2, 'h', 'i', 0, 0, 0, 3, 'a', 'b', 'c'}));
  ASSERT_TRUE(f.StepUntil([&] { return f.calls.handled.size() == 2; }));
  f.peer.Drop();
  ASSERT_TRUE(f.StepUntil([&] { return !f.channel->Connected(); }));
  // The channel has closed by itself at this point; closing again must not add a second "closed".
  f.channel->Close();
  f.Step();
  EXPECT_EQ(f.seen, (std::vector<std::string>{"connected", "custom:three", "closed"}));
  EXPECT_EQ(f.calls.handled[0], (Bytes{'h', 'i'}));
  EXPECT_EQ(f.calls.handled[1], (Bytes{'a', 'b', 'c'}));
}

TEST(NetworkChannelTest, RefusedHeaderStopsReceivingWithHeaderError) {
  Fixture f;
  ASSERT_TRUE(f.Connect());
  // The first four bytes read as the refused length. The rest would be a valid frame with body
  // "x", so an empty `handled` shows that receiving stopped.
  ASSERT_TRUE(f.peer.SendRaw({0xff, 0xff, 0xff, 0xff, 0, 0, 0, 1, 'x'}));
  ASSERT_TRUE(f.StepUntil([&] { return f.seen.size() >= 2; }));
  EXPECT_EQ(f.seen[1], "error:DeserializePacketHeaderError");
  EXPECT_TRUE(f.calls.handled.empty());
}

TEST(NetworkChannelTest, HeartbeatOffWhenIntervalIsZero) {
  Fixture f;
  f.channel->SetHeartBeatInterval(0);
  ASSERT_TRUE(f.Connect());
  // 50 s in all, far beyond the roughly 5 s after which the stepped-clock test below sees its
  // first heartbeat.
  for (int i = 0; i < 5; ++i) f.Step(10.0f);
  EXPECT_EQ(f.channel->HeartBeatCount(), 0);
  EXPECT_EQ(f.channel->MissHeartBeatCount(), 0);
}

TEST(NetworkChannelTest, SendsAreFramedInOrderOnUpdate) {
  Fixture f;
  ASSERT_TRUE(f.Connect());
  for (uint8_t i = 0; i < 3; ++i) {
    auto p = std::make_shared<RawPacket>();
    // The peer decodes these two bytes as an array of one number, so 0x91, 2 comes back as [2].
    p->bytes = {0x91, static_cast<uint8_t>(i)};
    f.channel->Send(p);
  }
  // Send itself puts nothing on the wire; the step below writes all three frames.
  EXPECT_EQ(f.peer.MessageCount(), 0u);
  f.Step();
  ASSERT_TRUE(f.peer.WaitForMessages(3, 5s));
  const auto m = f.peer.Messages();
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m[i].body, GameServerPeer::Json::array({i}));
  EXPECT_TRUE(f.peer.SequencesContinuous());
}

// A host lookup that takes 4 s, or less when released; it answers the loopback address.
struct SlowResolver {
  // Shared by the test and the lookup, which may outlive the channel and the fixture. `released`
  // is guarded by the mutex; the counters are atomic because tests poll them without it.
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  NetworkChannel::Resolver Get() const {
    return [s = state](const std::string&, int port) {
      // Raised before the wait, so a test can tell that the lookup is running and act in the
      // middle of it.
      ++s->started;
      {
        std::unique_lock lock(s->mutex);
        // The predicate also covers a release that came before the wait began. The 4 s limit ends
        // the lookup even if a failed assertion skips Release.
        s->changed.wait_for(lock, 4s, [&] { return s->released; });
      }
      NetworkChannel::Resolution r = NetworkChannel::ResolveHost("127.0.0.1", port);
      ++s->finished;
      return r;
    };
  }
  void Release() const {
    {
      // Setting the flag under the mutex keeps the waiter from testing it and then missing the
      // notification.
      std::lock_guard lock(state->mutex);
      state->released = true;
    }
    state->changed.notify_all();
  }
  bool WaitFinished() const {
    // At least 5 s of sleeping, longer than the 4 s a lookup can wait, so one that was not
    // released is waited out too.
    for (int i = 0; i < 5000 && state->finished == 0; ++i) std::this_thread::sleep_for(1ms);
    return state->finished > 0;
  }
};

double MillisecondsOf(const std::function<void()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(NetworkChannelTest, CloseReturnsAtOnceWhileAHostLookupRuns) {
  Fixture f;
  SlowResolver slow;
  f.channel->SetResolver(slow.Get());
  f.channel->Connect("slow.example", f.peer.Port());
  // Close has to come while the lookup is running; waiting for that lookup could take up to 4 s
  // instead of less than 20 ms.
  ASSERT_TRUE(f.StepUntil([&] { return slow.state->started == 1; }));
  EXPECT_LT(MillisecondsOf([&] { f.channel->Close(); }), 20.0);  // within a frame
  EXPECT_FALSE(f.channel->HasSocket());
  // The lookup finishes on its own; its answer is dropped.
  slow.Release();
  ASSERT_TRUE(slow.WaitFinished());
  // Gives a late answer time to show up. If it were used, it would add an event or raise the
  // peer's connection count.
  for (int i = 0; i < 50; ++i) {
    f.Step();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(f.seen, std::vector<std::string>{"closed"});
  EXPECT_FALSE(f.channel->Connected());
  EXPECT_EQ(f.peer.ConnectionCount(), 0);

  // A new connect does not wait for a lookup of an earlier one.
  SlowResolver again;
  f.channel->SetResolver(again.Get());
  f.channel->Connect("slow.example", f.peer.Port());
  ASSERT_TRUE(f.StepUntil([&] { return again.state->started == 1; }));
  // With the resolver cleared, the next connect no longer goes through `again`, whose first lookup
  // is still held.
  f.channel->SetResolver({});
  ASSERT_TRUE(f.Connect());
  again.Release();
  ASSERT_TRUE(again.WaitFinished());
}

TEST(NetworkChannelTest, DestroyingTheChannelDuringALookupLeavesTheLookupToFinish) {
  // Outside the inner block, so the lookup can be released after the fixture is gone.
  SlowResolver slow;
  {
    Fixture f;
    f.channel->SetResolver(slow.Get());
    f.channel->Connect("slow.example", f.peer.Port());
    ASSERT_TRUE(f.StepUntil([&] { return slow.state->started == 1; }));
    EXPECT_LT(MillisecondsOf([&] { f.network.DestroyNetworkChannel("c"); }), 20.0);
    f.channel.reset();
  }
  slow.Release();
  EXPECT_TRUE(slow.WaitFinished());
}

TEST(NetworkChannelTest, ALookupPastTheConnectTimeOutFailsTheConnect) {
  Fixture f;
  SlowResolver slow;
  f.channel->SetResolver(slow.Get());
  f.channel->SetConnectTimeout(0.2f);
  f.channel->Connect("slow.example", f.peer.Port());
  // These steps pass 0 s of frame time, so the 0.2 s must run out in real time, well before the
  // lookup's 4 s.
  ASSERT_TRUE(f.StepUntil([&] { return !f.seen.empty(); }));
  EXPECT_EQ(f.seen, std::vector<std::string>{"error:ConnectError"});
  EXPECT_EQ(f.socketErrors, std::vector<int>{SocketError::TimedOut});
  slow.Release();
  EXPECT_TRUE(slow.WaitFinished());
}

// A loopback peer with a small receive buffer that accepts one client and reads nothing until
// told to (or 10 s have passed), then reads everything until the client goes.
struct StalledPeer {
  int listenFd = -1;
  int port = 0;
  std::atomic<bool> read{false};
  std::atomic<bool> stop{false};
  // Guards `received`, which the thread fills while the test asks for its size.
  std::mutex mutex;
  Bytes received;
  std::thread thread;

  StalledPeer() {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set on the listening socket so that the accepted one inherits it. Together with the
    // channel's small send buffer it keeps the kernel from swallowing much of the 10 MiB.
    const int small = 16384;
    ::setsockopt(listenFd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd, 1);
    // The address was bound with port 0, so the system picks a free port, which is read back here.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    thread = std::thread([this] { Run(); });
  }
  ~StalledPeer() {
    stop = true;
    // The wait in Run looks only at `read`; without this the join could take up to 10 s. `stop` is
    // set first, so Run then leaves instead of reading.
    read = true;
    thread.join();
    ::close(listenFd);
  }
  size_t Size() {
    std::lock_guard lock(mutex);
    return received.size();
  }
  void Run() {
    pollfd p{listenFd, POLLIN, 0};
    // Waits in slices of 20 ms so that `stop` is noticed even when no client comes.
    while (!stop && ::poll(&p, 1, 20) == 0) {}
    if (stop) return;
    const int fd = ::accept(listenFd, nullptr, nullptr);
    for (int i = 0; i < 10000 && !read; ++i) std::this_thread::sleep_for(1ms);
    uint8_t buf[65536];
    while (!stop) {
      pollfd q{fd, POLLIN, 0};
      if (::poll(&q, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      // Taken after recv, so Size() does not have to wait for the network.
      std::lock_guard lock(mutex);
      received.insert(received.end(), buf, buf + n);
    }
    ::close(fd);
  }
};

TEST(NetworkChannelTest, APeerThatStopsReadingDoesNotStallTheFrames) {
  Fixture f;
  StalledPeer stalled;
  f.channel->SetSendBufferSize(16384);
  f.channel->Connect("127.0.0.1", stalled.port);
  ASSERT_TRUE(f.StepUntil([&] { return f.channel->Connected(); }));
  // 160 frames of 64 KiB: 10 MiB queued at once.
  Bytes expected;
  for (uint32_t i = 0; i < 160; ++i) {
    auto p = std::make_shared<RawPacket>();
    p->bytes.resize(65536);
    // The pattern depends on frame and position, modulo 256: frame 1 starts at 7, frame 2 at 14.
    // Swapped, lost or repeated pieces therefore break the final comparison.
    for (size_t j = 0; j < p->bytes.size(); ++j) p->bytes[j] = static_cast<uint8_t>(i * 7 + j);
    // Repeats the helper's framing: 65536 + 4 = 65540, then the sequence, which equals i because
    // the helper is new.
    for (uint32_t v : {static_cast<uint32_t>(p->bytes.size() + 4), i}) {
      for (int s = 24; s >= 0; s -= 8) expected.push_back(static_cast<uint8_t>(v >> s));
    }
    expected.insert(expected.end(), p->bytes.begin(), p->bytes.end());
    f.channel->Send(p);
  }
  double slowest = 0;
  for (int i = 0; i < 30; ++i) {
    slowest = std::max(slowest, MillisecondsOf([&] { f.Step(); }));
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_LT(slowest, 250.0);  // a blocking write would wait for the peer (10 s)
  // The peer has not been told to read yet, so the steps above were timed with data still pending.
  EXPECT_LT(stalled.Size(), expected.size());
  EXPECT_TRUE(f.channel->Connected());

  // Once the peer reads again everything arrives, in order.
  stalled.read = true;
  ASSERT_TRUE(f.StepUntil([&] { return stalled.Size() >= expected.size(); }));
  // The peer's thread may still be running. The lock is released before `stalled` is destroyed, so
  // the join there cannot block on it.
  std::lock_guard lock(stalled.mutex);
  EXPECT_TRUE(stalled.received == expected);
  EXPECT_EQ(f.seen, std::vector<std::string>{"connected"});
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

TEST(NetworkChannelTest, AttachedToAWorldTheHeartbeatFollowsItsSteppedClock) {
  World world;
  world.clock().UseSteppedSources();
  // Declared after `world`, so the attached network component is destroyed first.
  Fixture f;
  f.network.Attach(world);
  f.channel->Connect("127.0.0.1", f.peer.Port());
  for (int i = 0; i < 5000 && !f.channel->Connected(); ++i) {
    // Steps of 0 move the connection along without using up heartbeat time; the sleeps give the
    // socket real time.
    world.Step(0.0f);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(f.channel->Connected());
  // 49 steps make 4.9 s, too early for a heartbeat; 0.11 more makes 5.01 s and sends the first.
  // The extra 0.01 absorbs the rounding of the summed floats.
  for (int i = 0; i < 49; ++i) world.Step(0.1f);
  EXPECT_EQ(f.channel->HeartBeatCount(), 0);
  world.Step(0.11f);
  EXPECT_EQ(f.channel->HeartBeatCount(), 1);
  // The miss is counted along with the send, before an answer can arrive.
  EXPECT_EQ(f.channel->MissHeartBeatCount(), 1);
}

}  // namespace
}  // namespace pf
