/*
 * Create fills an object taken from the reference pool; Clear drops its weak channel reference and
 * name so neither lingers.
 */
#include "platform/network/NetworkClosedEventArgs.h"

namespace pf {

NetworkClosedEventArgs* NetworkClosedEventArgs::Create(std::weak_ptr<NetworkChannel> channel, std::string channelName) {
  auto* e = ReferencePool::Acquire<NetworkClosedEventArgs>();
  e->m_Channel = std::move(channel);
  e->m_ChannelName = std::move(channelName);
  return e;
}

void NetworkClosedEventArgs::Clear() {
  m_Channel.reset();
  m_ChannelName.clear();
}

}  // namespace pf
