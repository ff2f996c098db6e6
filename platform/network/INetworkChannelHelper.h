#pragma once
// Framing of one channel: the channel reads PacketHeaderLength() bytes, asks for the
// header, reads PacketLength() body bytes and asks for the packet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/network/IPacketHeader.h"
#include "platform/network/Packet.h"

namespace pf {

class NetworkChannel;

class INetworkChannelHelper {
 public:
  virtual ~INetworkChannelHelper() = default;

  virtual uint32_t PacketHeaderLength() const = 0;
  // When the channel is created / destroyed.
  virtual void Initialize(NetworkChannel& channel) = 0;
  virtual void Shutdown() = 0;
  // Before every connect (socket options).
  virtual void PrepareForConnecting() = 0;
  // Main thread, from the channel's update.
  virtual bool SendHeartBeat(int64_t heartBeatCount) = 0;
  // Main thread: appends one frame for `packet` to `destination`.
  virtual bool Serialize(Packet& packet, std::vector<uint8_t>& destination) = 0;
  // Receive thread. A null result with `error` set refuses the frame; `customErrorData`,
  // when set, is raised as a custom error.
  virtual std::shared_ptr<IPacketHeader> DeserializePacketHeader(const uint8_t* data, size_t size,
                                                                 std::string& customErrorData,
                                                                 std::string& error) = 0;
  // Receive thread. A null result with an empty `error` means the frame carries no message.
  virtual std::shared_ptr<Packet> DeserializePacket(const IPacketHeader& header,
                                                    const uint8_t* body, size_t size,
                                                    std::string& customErrorData,
                                                    std::string& error) = 0;
};

}  // namespace pf
