#pragma once
// Framing of the game channel: client frames [u32 4 + N][u32 sequence][MessagePack array],
// server frames [u32 N][MessagePack array] decoded into a JSON tree on the receive thread,
// the "ping" heartbeat, and closing the channel on errors and on the second missed heartbeat.
// Every outgoing message takes one path: Send queues it on the channel, whose next update
// frames it with the next sequence number. Requests come to Send from the bus (OnSend); the
// "ping" is the helper's own message and goes to Send directly, in the channel's update.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/EventBus.h"
#include "platform/network/INetworkChannelHelper.h"
#include "platform/network/NetworkChannel.h"

namespace hm {

class MessagePacket;

class NetworkChannelHelper : public pf::INetworkChannelHelper {
 public:
  static constexpr uint32_t RECV_BUF_SIZE = 1048576;
  static constexpr int kSocketBufferSize = 65536;

  explicit NetworkChannelHelper(pf::EventBus& bus);
  ~NetworkChannelHelper() override;

  uint32_t PacketHeaderLength() const override { return 4; }
  void Initialize(pf::NetworkChannel& channel) override;
  void Shutdown() override;
  void PrepareForConnecting() override;
  bool SendHeartBeat(int64_t heartBeatCount) override;
  bool Serialize(pf::Packet& packet, std::vector<uint8_t>& destination) override;
  std::shared_ptr<pf::IPacketHeader> DeserializePacketHeader(const uint8_t* data, size_t size,
                                                             std::string& customErrorData,
                                                             std::string& error) override;
  std::shared_ptr<pf::Packet> DeserializePacket(const pf::IPacketHeader& header, const uint8_t* body,
                                                size_t size, std::string& customErrorData,
                                                std::string& error) override;

  // Sequence number of the next outgoing frame.
  uint32_t messageCount() const { return m_MessageCount; }

  void OnNetworkConnected(void* sender, pf::BaseEventArgs& e);
  void OnNetworkClosed(void* sender, pf::BaseEventArgs& e);
  void OnNetworkMissHeartBeat(void* sender, pf::BaseEventArgs& e);
  void OnNetworkError(void* sender, pf::BaseEventArgs& e);
  void OnNetworkCustomError(void* sender, pf::BaseEventArgs& e);
  void OnSend(void* sender, pf::BaseEventArgs& e);

 private:
  template <typename E>
  bool IsMine(const E& e) const;
  // Queues one message on the channel; nothing without a channel or a message.
  void Send(std::shared_ptr<MessagePacket> packet);
  void Subscribe(bool on);

  pf::EventBus& m_Bus;
  std::vector<uint8_t> m_CachedStream;
  std::weak_ptr<pf::NetworkChannel> m_NetworkChannel;
  const pf::NetworkChannel* m_ChannelIdentity = nullptr;
  uint32_t m_MessageCount = 0;
  bool m_Subscribed = false;
};

}  // namespace hm
