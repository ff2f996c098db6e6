/*
 * Carries a connected channel and its name to event listeners. Create fills an instance taken from
 * the reference pool, and Clear blanks it.
 */
#pragma once
// Raised when a channel has connected.
#include <memory>
#include <string>

#include "platform/framework/BaseEventArgs.h"
#include "platform/network/NetworkErrorCode.h"

namespace pf {

class NetworkChannel;

class NetworkConnectedEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<NetworkConnectedEventArgs>();
  int Id() const override { return EventId; }

  static NetworkConnectedEventArgs* Create(std::weak_ptr<NetworkChannel> channel, std::string channelName);
  void Clear() override;

  // Null once the channel is destroyed.
  std::shared_ptr<NetworkChannel> Channel() const { return m_Channel.lock(); }
  const std::string& ChannelName() const { return m_ChannelName; }

 private:
  // Weak, so holding the event does not keep the channel alive.
  std::weak_ptr<NetworkChannel> m_Channel;
  // Stays readable after Channel() has turned null.
  std::string m_ChannelName;
};

}  // namespace pf
