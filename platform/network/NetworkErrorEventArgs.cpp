/*
 * Fills and blanks the pooled event that describes a channel error.
 */
#include "platform/network/NetworkErrorEventArgs.h"

namespace pf {

NetworkErrorEventArgs* NetworkErrorEventArgs::Create(std::weak_ptr<NetworkChannel> channel, std::string channelName, NetworkErrorCode errorCode, int socketErrorCode, std::string errorMessage) {
  auto* e = ReferencePool::Acquire<NetworkErrorEventArgs>();
  e->m_Channel = std::move(channel);
  e->m_ChannelName = std::move(channelName);
  e->m_ErrorCode = errorCode;
  e->m_SocketErrorCode = socketErrorCode;
  e->m_ErrorMessage = std::move(errorMessage);
  return e;
}

// Puts the two codes back to their declared defaults, Unknown and 0, and drops the texts and the
// channel reference, so no old error shows through.
void NetworkErrorEventArgs::Clear() {
  m_Channel.reset();
  m_ChannelName.clear();
  m_ErrorCode = NetworkErrorCode::Unknown;
  m_SocketErrorCode = 0;
  m_ErrorMessage.clear();
}

}  // namespace pf
