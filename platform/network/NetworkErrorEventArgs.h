/*
 * Describes a channel error to listeners by its kind, socket error number and message text. Create
 * fills an instance taken from the reference pool, and Clear puts the defaults back.
 */
#pragma once
// Raised on a channel error.
#include <memory>
#include <string>

#include "platform/framework/BaseEventArgs.h"
#include "platform/network/NetworkErrorCode.h"

namespace pf {

class NetworkChannel;

class NetworkErrorEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<NetworkErrorEventArgs>();
  int Id() const override { return EventId; }

  static NetworkErrorEventArgs* Create(std::weak_ptr<NetworkChannel> channel, std::string channelName, NetworkErrorCode errorCode, int socketErrorCode, std::string errorMessage);
  void Clear() override;

  // Null once the channel is destroyed.
  std::shared_ptr<NetworkChannel> Channel() const { return m_Channel.lock(); }
  const std::string& ChannelName() const { return m_ChannelName; }
  NetworkErrorCode ErrorCode() const { return m_ErrorCode; }
  // The socket error number (10050, 10051, 10060, 10061, ...), 0 when none.
  int SocketErrorCode() const { return m_SocketErrorCode; }
  const std::string& ErrorMessage() const { return m_ErrorMessage; }

 private:
  // Weak, so holding the event does not keep the channel alive; m_ChannelName still identifies it
  // afterwards.
  std::weak_ptr<NetworkChannel> m_Channel;
  std::string m_ChannelName;
  // Clear must restore the same defaults as these initializers, or a reused object would differ
  // from a new one.
  NetworkErrorCode m_ErrorCode = NetworkErrorCode::Unknown;
  int m_SocketErrorCode = 0;
  std::string m_ErrorMessage;
};

}  // namespace pf
