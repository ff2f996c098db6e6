#pragma once
// Raised when a heartbeat goes out while earlier ones are unanswered.
#include <memory>
#include <string>

#include "platform/framework/BaseEventArgs.h"
#include "platform/network/NetworkErrorCode.h"

namespace pf {

class NetworkChannel;

class NetworkMissHeartBeatEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<NetworkMissHeartBeatEventArgs>();
  int Id() const override { return EventId; }

  static NetworkMissHeartBeatEventArgs* Create(std::weak_ptr<NetworkChannel> channel, std::string channelName, int missCount);
  void Clear() override;

  // Null once the channel is destroyed.
  std::shared_ptr<NetworkChannel> Channel() const { return m_Channel.lock(); }
  const std::string& ChannelName() const { return m_ChannelName; }
  int MissCount() const { return m_MissCount; }

 private:
  std::weak_ptr<NetworkChannel> m_Channel;
  std::string m_ChannelName;
  int m_MissCount = 0;
};

}  // namespace pf
