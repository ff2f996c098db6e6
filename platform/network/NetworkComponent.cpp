/*
 * Owns the network channels by name, updates them in the world's Network phase and turns their
 * events into event objects. Awake hooks Update into the frame loop, and each channel's sink leads
 * to OnChannelEvent, which fires on the given bus or, without one, through FireEvent. Teardown
 * removes the hook first and then closes every channel.
 */
#include "platform/network/NetworkComponent.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/network/NetworkClosedEventArgs.h"
#include "platform/network/NetworkConnectedEventArgs.h"
#include "platform/network/NetworkCustomErrorEventArgs.h"
#include "platform/network/NetworkErrorEventArgs.h"
#include "platform/network/NetworkMissHeartBeatEventArgs.h"

namespace pf {

NetworkComponent::NetworkComponent() { RegisterAs(this); }

NetworkComponent::NetworkComponent(EventBus& bus) : m_Bus(&bus) { RegisterAs(this); }

NetworkComponent::~NetworkComponent() { DestroyAll(); }

void NetworkComponent::Awake() {
  World* world = GetWorld();
  if (world == nullptr) {
    Log::Error("[NetworkComponent.Awake] No world to update the network channels in.");
    return;
  }
  Attach(*world);
}

void NetworkComponent::OnDestroy() { DestroyAll(); }

// Runs from both OnDestroy and the destructor; the second run finds no channels. The hook goes
// first because its callback captures this.
void NetworkComponent::DestroyAll() {
  m_Hook.Reset();
  while (!m_Channels.empty()) DestroyNetworkChannel(m_Channels.begin()->first);
}

void NetworkComponent::FireOnBus(BaseEventArgs* e) {
  if (m_Bus != nullptr) {
    m_Bus->Fire(this, e);
  } else {
    FireEvent(this, e);
  }
}

void NetworkComponent::Attach(World& world) {
  World* w = &world;
  m_Hook = world.OnPhase(FramePhase::Network, [this, w] {
    // The heartbeat runs on the second, unscaled value, so changes of the time scale do not affect
    // it.
    Update(w->clock().deltaTime(), w->clock().unscaledDeltaTime());
  });
}

std::shared_ptr<NetworkChannel> NetworkComponent::CreateNetworkChannel(
    const std::string& name, ServiceType serviceType, std::unique_ptr<INetworkChannelHelper> helper) {
  if (!helper) {
    Log::Error("Network channel helper is invalid.");
    return nullptr;
  }
  if (HasNetworkChannel(name)) {
    Log::Error(Cat("Already exist network channel '", name, "'."));
    return nullptr;
  }
  auto channel = std::make_shared<NetworkChannel>(
      name, serviceType, std::move(helper),
      [this](NetworkChannel& c, const NetworkChannel::Event& e) { OnChannelEvent(c, e); });
  m_Channels.emplace(name, channel);
  // Initialized after being added to the map, so a helper can already look the channel up by name.
  channel->Helper()->Initialize(*channel);
  return channel;
}

std::shared_ptr<NetworkChannel> NetworkComponent::GetNetworkChannel(const std::string& name) const {
  auto it = m_Channels.find(name);
  return it == m_Channels.end() ? nullptr : it->second;
}

bool NetworkComponent::HasNetworkChannel(const std::string& name) const {
  return m_Channels.count(name) != 0;
}

bool NetworkComponent::DestroyNetworkChannel(const std::string& name) {
  auto it = m_Channels.find(name);
  if (it == m_Channels.end()) return false;
  // Keeps the channel alive through the steps below once the map has let go of it.
  auto channel = it->second;
  // Erased before Close, so handlers of the Closed event no longer find the name and may reuse it.
  m_Channels.erase(it);
  channel->Close();
  // Follows Close, which has joined the worker, so the helper is not shut down while the receive
  // thread is decoding with it.
  channel->Helper()->Shutdown();
  return true;
}

std::vector<std::shared_ptr<NetworkChannel>> NetworkComponent::GetAllNetworkChannels() const {
  std::vector<std::shared_ptr<NetworkChannel>> out;
  for (const auto& [name, c] : m_Channels) out.push_back(c);
  return out;
}

// The copied pointers keep a channel valid when it is destroyed during the walk; its own Update
// then returns early because it has no socket.
void NetworkComponent::Update(float elapseSeconds, float realElapseSeconds) {
  // A handler may destroy channels meanwhile: walk a copy.
  for (auto& channel : GetAllNetworkChannels()) channel->Update(elapseSeconds, realElapseSeconds);
}

void NetworkComponent::OnChannelEvent(NetworkChannel& channel, const NetworkChannel::Event& e) {
  // Events carry a weak reference, so one that is kept or handled late does not prolong the
  // channel's life; the name travels separately and stays readable.
  std::weak_ptr<NetworkChannel> weak = channel.weak_from_this();
  using Kind = NetworkChannel::Event::Kind;
  switch (e.kind) {
    case Kind::Connected:
      FireOnBus(NetworkConnectedEventArgs::Create(weak, channel.Name()));
      break;
    case Kind::Closed:
      FireOnBus(NetworkClosedEventArgs::Create(weak, channel.Name()));
      break;
    case Kind::MissHeartBeat:
      FireOnBus(NetworkMissHeartBeatEventArgs::Create(weak, channel.Name(), e.missCount));
      break;
    case Kind::Error:
      FireOnBus(NetworkErrorEventArgs::Create(weak, channel.Name(), e.errorCode,
                                                     e.socketErrorCode, e.message));
      break;
    case Kind::CustomError:
      FireOnBus(NetworkCustomErrorEventArgs::Create(weak, channel.Name(), e.customErrorData));
      break;
  }
}

}  // namespace pf
