/*
 * Fills and blanks the pooled event that announces a channel connection.
 */
#include "platform/network/NetworkConnectedEventArgs.h"

namespace pf {

NetworkConnectedEventArgs* NetworkConnectedEventArgs::Create(std::weak_ptr<NetworkChannel> channel, std::string channelName) {
  auto* e = ReferencePool::Acquire<NetworkConnectedEventArgs>();
  e->m_Channel = std::move(channel);
  e->m_ChannelName = std::move(channelName);
  return e;
}

// Drops the weak reference and the name, so nothing of the old event stays behind.
void NetworkConnectedEventArgs::Clear() {
  m_Channel.reset();
  m_ChannelName.clear();
}

}  // namespace pf
