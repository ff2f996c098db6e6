#pragma once
#include "link/network/PacketType.h"
#include "platform/network/Packet.h"

namespace hm {

// The game's base over the channel's packet type.
class PacketBase : public pf::Packet {
 public:
  virtual hm::PacketType PacketType() const = 0;
};

}  // namespace hm
