/*
 * Fills and blanks the pooled event that reports unanswered heartbeats.
 */
#include "platform/network/NetworkMissHeartBeatEventArgs.h"

namespace pf {

NetworkMissHeartBeatEventArgs* NetworkMissHeartBeatEventArgs::Create(std::weak_ptr<NetworkChannel> channel, std::string channelName, int missCount) {
  auto* e = ReferencePool::Acquire<NetworkMissHeartBeatEventArgs>();
  e->m_Channel = std::move(channel);
  e->m_ChannelName = std::move(channelName);
  e->m_MissCount = missCount;
  return e;
}

// Sets the count back to 0 and drops the channel, matching a newly built object.
void NetworkMissHeartBeatEventArgs::Clear() {
  m_Channel.reset();
  m_ChannelName.clear();
  m_MissCount = 0;
}

}  // namespace pf
