#pragma once
// The network service: named channels, updated once per frame in the world's Network phase.
// Channel events are fired on the event service (sender: this component).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/PhaseHook.h"
#include "platform/framework/EventBus.h"
#include "platform/framework/FrameworkComponent.h"
#include "platform/network/NetworkChannel.h"

namespace pf {

class World;

class NetworkComponent : public FrameworkComponent {
 public:
  // Fires channel events through the registered event service.
  NetworkComponent();
  // Fires channel events on `bus`, which must outlive this component.
  explicit NetworkComponent(EventBus& bus);
  ~NetworkComponent() override;

  // Hooks Update into the Network phase of its world (done by Awake for a scene component).
  void Attach(World& world);
  void Awake() override;
  void OnDestroy() override;

  // Calls helper.Initialize. Null (with a log line) when the name is taken or the helper is missing.
  std::shared_ptr<NetworkChannel> CreateNetworkChannel(const std::string& name, ServiceType serviceType,
                                                       std::unique_ptr<INetworkChannelHelper> helper);
  std::shared_ptr<NetworkChannel> GetNetworkChannel(const std::string& name) const;
  bool HasNetworkChannel(const std::string& name) const;
  // Closes the channel, then shuts its helper down. False when there is no such channel.
  bool DestroyNetworkChannel(const std::string& name);
  std::vector<std::shared_ptr<NetworkChannel>> GetAllNetworkChannels() const;
  int NetworkChannelCount() const { return static_cast<int>(m_Channels.size()); }

  // elapseSeconds: scaled frame time; realElapseSeconds: unscaled (drives the heartbeat).
  void Update(float elapseSeconds, float realElapseSeconds);

 private:
  void OnChannelEvent(NetworkChannel& channel, const NetworkChannel::Event& e);
  void FireOnBus(BaseEventArgs* e);
  void DestroyAll();

  EventBus* m_Bus = nullptr;
  std::map<std::string, std::shared_ptr<NetworkChannel>> m_Channels;
  PhaseHook m_Hook;
};

}  // namespace pf
