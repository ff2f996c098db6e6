#pragma once
// A game channel over real loopback sockets against the scripted peer.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "link/network/NetworkChannelHelper.h"
#include "platform/framework/EventBus.h"
#include "platform/network/NetworkComponent.h"
#include "platform/network/NetworkClosedEventArgs.h"
#include "platform/network/NetworkConnectedEventArgs.h"
#include "platform/network/NetworkErrorEventArgs.h"
#include "platform/network/NetworkMissHeartBeatEventArgs.h"
#include "platform/testkit/GameServerPeer.h"
#include "platform/testkit/TestWorld.h"

namespace hm::test {

struct LinkFixture {
  pf::EventBus bus;
  pf::NetworkComponent network{bus};
  pf::TestPeers peers;
  pf::GameServerPeer& peer = peers.Game();
  std::shared_ptr<pf::NetworkChannel> channel;
  NetworkChannelHelper* helper = nullptr;

  int connected = 0;
  int closed = 0;
  std::vector<int> missed;
  std::vector<pf::NetworkErrorCode> errors;
  std::vector<int> socketErrors;

  LinkFixture() {
    auto h = std::make_unique<NetworkChannelHelper>(bus);
    helper = h.get();
    channel = network.CreateNetworkChannel("PathFinding", pf::ServiceType::Tcp, std::move(h));
    Listen(pf::NetworkConnectedEventArgs::EventId, [this](pf::BaseEventArgs&) { ++connected; });
    Listen(pf::NetworkClosedEventArgs::EventId, [this](pf::BaseEventArgs&) { ++closed; });
    Listen(pf::NetworkMissHeartBeatEventArgs::EventId, [this](pf::BaseEventArgs& e) {
      missed.push_back(static_cast<pf::NetworkMissHeartBeatEventArgs&>(e).MissCount());
    });
    Listen(pf::NetworkErrorEventArgs::EventId, [this](pf::BaseEventArgs& e) {
      auto& err = static_cast<pf::NetworkErrorEventArgs&>(e);
      errors.push_back(err.ErrorCode());
      socketErrors.push_back(err.SocketErrorCode());
    });
  }
  ~LinkFixture() {
    network.DestroyNetworkChannel("PathFinding");
    bus.Shutdown();
    peers.Stop();
  }

  void Listen(int id, std::function<void(pf::BaseEventArgs&)> fn) {
    keys.push_back(std::make_unique<char>());
    bus.Subscribe(id, pf::EventHandler(this, [fn](void*, pf::BaseEventArgs& e) { fn(e); }, keys.back().get()));
  }

  // One frame: the channel (with `realDt` seconds of real time), then the event queue.
  void Step(float realDt = 0) {
    network.Update(realDt, realDt);
    bus.Drain();
  }

  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return pf::StepUntil([this] { Step(); }, done, pf::StepLimit::Time(limit));
  }

  // Until the channel reports Connected and the peer has accepted this very connection (it
  // may still hold an earlier one, or none yet, when the client side is already connected).
  bool Connect() {
    const int before = connected;
    const int accepted = peer.ConnectionCount();
    channel->Connect("127.0.0.1", peer.Port());
    return StepUntil([&] { return connected > before; }) &&
           peer.WaitForConnections(accepted + 1, std::chrono::seconds(5));
  }

  std::vector<std::unique_ptr<char>> keys;
};

}  // namespace hm::test
