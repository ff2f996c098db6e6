#include "platform/testkit/GameServerPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace pf {
namespace {

using namespace std::chrono_literals;
using Bytes = GameServerPeer::Bytes;
using Json = GameServerPeer::Json;

int ConnectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  const timeval limit{5, 0};  // a missing frame fails the read instead of hanging the test
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

Bytes ClientFrame(uint32_t sequence, const Json& body) {
  const Bytes b = GameServerPeer::Encode(body);
  const uint32_t length = static_cast<uint32_t>(b.size() + 4);
  Bytes out;
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(length >> s));
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(sequence >> s));
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

Bytes ReadFrame(int fd) {
  uint8_t h[4];
  if (::recv(fd, h, 4, MSG_WAITALL) != 4) return {};
  const uint32_t n = (uint32_t{h[0]} << 24) | (uint32_t{h[1]} << 16) | (uint32_t{h[2]} << 8) | h[3];
  Bytes body(n);
  if (n > 0 && ::recv(fd, body.data(), n, MSG_WAITALL) != static_cast<ssize_t>(n)) return {};
  return body;
}

TEST(GameServerPeerTest, AnswersPingAndLoginAndDetectsASequenceGap) {
  GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  peer.SetServerMilliseconds(42);
  peer.SetLoginReply(Json{{"uid", 9}});
  const int fd = ConnectTo(peer.Port());
  ASSERT_GE(fd, 0);
  // Two frames in one write, the second split from a third.
  Bytes all = ClientFrame(0, Json::array({"ping", 1}));
  const Bytes login = ClientFrame(1, Json::array({"login", "a"}));
  all.insert(all.end(), login.begin(), login.end());
  ASSERT_EQ(::send(fd, all.data(), all.size(), 0), static_cast<ssize_t>(all.size()));
  EXPECT_EQ(Json::from_msgpack(ReadFrame(fd)), Json::parse(R"(["pong",1,42])"));
  EXPECT_EQ(Json::from_msgpack(ReadFrame(fd)), Json::parse(R"(["login",{"uid":9}])"));
  EXPECT_TRUE(peer.SequencesContinuous());

  const Bytes gap = ClientFrame(3, Json::array({"see"}));
  ASSERT_EQ(::send(fd, gap.data(), 3, 0), 3);
  std::this_thread::sleep_for(10ms);
  ASSERT_EQ(::send(fd, gap.data() + 3, gap.size() - 3, 0), static_cast<ssize_t>(gap.size() - 3));
  ASSERT_TRUE(peer.WaitForMessages(3, 5s));
  EXPECT_FALSE(peer.SequencesContinuous());
  EXPECT_NE(peer.ProtocolError().find("sequence 3"), std::string::npos);
  ::close(fd);
}

TEST(GameServerPeerTest, RefuseAndDrop) {
  GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  const int fd = ConnectTo(peer.Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(peer.WaitForConnections(1, 5s));
  peer.Drop();
  uint8_t b;
  EXPECT_EQ(::recv(fd, &b, 1, 0), 0);  // orderly close seen by the client
  ::close(fd);
  peer.SetClientWait(50ms);
  EXPECT_FALSE(peer.Push(Json::array({"evt"})));  // no client comes
  peer.Refuse();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ConnectTo(peer.Port()), -1);
}

// A push made before the client connects (or before the peer has accepted it) waits for
// the accepted connection instead of failing.
TEST(GameServerPeerTest, PushWaitsForTheClientToBeAccepted) {
  GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  bool pushed = false;
  std::thread pusher([&] { pushed = peer.Push(Json::array({"evt", 1})); });
  const int fd = ConnectTo(peer.Port());
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Json::from_msgpack(ReadFrame(fd)), Json::parse(R"(["evt",1])"));
  pusher.join();
  EXPECT_TRUE(pushed);
  ::close(fd);
}

}  // namespace
}  // namespace pf
