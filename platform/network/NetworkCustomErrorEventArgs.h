/*
 * Hands listeners an error string together with the channel it came from. Create fills an instance
 * taken from the reference pool, and Clear blanks it.
 */
#pragma once
// Raised when a decoder reports custom error data.
#include <memory>
#include <string>

#include "platform/framework/BaseEventArgs.h"
#include "platform/network/NetworkErrorCode.h"

namespace pf {

class NetworkChannel;

class NetworkCustomErrorEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<NetworkCustomErrorEventArgs>();
  int Id() const override { return EventId; }

  static NetworkCustomErrorEventArgs* Create(std::weak_ptr<NetworkChannel> channel, std::string channelName, std::string customErrorData);
  void Clear() override;

  // Null once the channel is destroyed.
  std::shared_ptr<NetworkChannel> Channel() const { return m_Channel.lock(); }
  const std::string& ChannelName() const { return m_ChannelName; }
  const std::string& CustomErrorData() const { return m_CustomErrorData; }

 private:
  // Weak, so holding the event does not keep the channel alive.
  std::weak_ptr<NetworkChannel> m_Channel;
  // Lets a listener name the channel even after Channel() has turned null.
  std::string m_ChannelName;
  std::string m_CustomErrorData;
};

}  // namespace pf
