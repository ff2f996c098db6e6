#include "platform/testkit/GameServerPeer.h"

#include <gtest/gtest.h>

#include "platform/testkit/GameClientSocket.h"

#include <thread>

namespace pf {
namespace {

using namespace std::chrono_literals;
using Bytes = GameServerPeer::Bytes;
using Json = GameServerPeer::Json;

TEST(GameServerPeerTest, AnswersPingAndLoginAndDetectsASequenceGap) {
  GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  peer.SetServerMilliseconds(42);
  peer.SetLoginReply(Json{{"uid", 9}});
  GameClientSocket client;
  ASSERT_TRUE(client.Connect(peer.Port()));
  // Two frames in one write, the second split from a third.
  Bytes all = GameClientSocket::ClientFrame(0, Json::array({"ping", 1}));
  const Bytes login = GameClientSocket::ClientFrame(1, Json::array({"login", "a"}));
  all.insert(all.end(), login.begin(), login.end());
  ASSERT_TRUE(client.SendBytes(all));
  EXPECT_EQ(client.Read(), Json::parse(R"(["pong",1,42])"));
  EXPECT_EQ(client.Read(), Json::parse(R"(["login",{"uid":9}])"));
  EXPECT_TRUE(peer.SequencesContinuous());

  const Bytes gap = GameClientSocket::ClientFrame(3, Json::array({"see"}));
  ASSERT_TRUE(client.SendBytes(Bytes(gap.begin(), gap.begin() + 3)));
  std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(client.SendBytes(Bytes(gap.begin() + 3, gap.end())));
  ASSERT_TRUE(peer.WaitForMessages(3, 5s));
  EXPECT_FALSE(peer.SequencesContinuous());
  EXPECT_NE(peer.ProtocolError().find("sequence 3"), std::string::npos);
}

TEST(GameServerPeerTest, RefuseAndDrop) {
  GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  GameClientSocket client;
  ASSERT_TRUE(client.Connect(peer.Port()));
  ASSERT_TRUE(peer.WaitForConnections(1, 5s));
  peer.Drop();
  EXPECT_TRUE(client.ReadFrame().empty());  // orderly close seen by the client
  client.Close();
  peer.SetClientWait(50ms);
  EXPECT_FALSE(peer.Push(Json::array({"evt"})));  // no client comes
  peer.Refuse();
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(client.Connect(peer.Port()));
}

// A push made before the client connects (or before the peer has accepted it) waits for
// the accepted connection instead of failing.
TEST(GameServerPeerTest, PushWaitsForTheClientToBeAccepted) {
  GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  bool pushed = false;
  std::thread pusher([&] { pushed = peer.Push(Json::array({"evt", 1})); });
  GameClientSocket client;
  ASSERT_TRUE(client.Connect(peer.Port()));
  EXPECT_EQ(client.Read(), Json::parse(R"(["evt",1])"));
  pusher.join();
  EXPECT_TRUE(pushed);
}

}  // namespace
}  // namespace pf
