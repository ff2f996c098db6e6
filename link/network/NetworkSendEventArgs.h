#pragma once
// Carries one outgoing message to the game channel's framing object.
#include <memory>
#include <string>
#include <vector>

#include "link/network/MessagePacket.h"
#include "foundation/events/GameEventArgs.h"

namespace hm {

class NetworkSendEventArgs : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  static inline const int EventId = pf::EventClassId<NetworkSendEventArgs>();
  int Id() const override { return EventId; }

  // A new (unpooled) packet with Tag `tag` and a copy of `args`.
  static NetworkSendEventArgs* Create(std::string tag, std::vector<Json> args = {});
  // The outgoing message itself, made as Create makes it; the heartbeat's "ping" is made here too.
  static std::shared_ptr<MessagePacket> NewPacket(std::string tag, std::vector<Json> args = {});
  void Clear() override {
    ClearRouting();
    m_Packet.reset();
  }

  const std::shared_ptr<MessagePacket>& Packet() const { return m_Packet; }

 private:
  std::shared_ptr<MessagePacket> m_Packet;
};

}  // namespace hm
