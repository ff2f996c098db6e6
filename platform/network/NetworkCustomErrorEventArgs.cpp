/*
 * Fills and blanks the pooled event that carries a decoder's own error data.
 */
#include "platform/network/NetworkCustomErrorEventArgs.h"

namespace pf {

NetworkCustomErrorEventArgs* NetworkCustomErrorEventArgs::Create(std::weak_ptr<NetworkChannel> channel, std::string channelName, std::string customErrorData) {
  auto* e = ReferencePool::Acquire<NetworkCustomErrorEventArgs>();
  e->m_Channel = std::move(channel);
  e->m_ChannelName = std::move(channelName);
  e->m_CustomErrorData = std::move(customErrorData);
  return e;
}

// Resets each field that Create sets, so no old error text stays in the object.
void NetworkCustomErrorEventArgs::Clear() {
  m_Channel.reset();
  m_ChannelName.clear();
  m_CustomErrorData.clear();
}

}  // namespace pf
