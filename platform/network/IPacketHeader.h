#pragma once
#include <cstdint>

namespace pf {

// A decoded frame header: how many body bytes follow it.
class IPacketHeader {
 public:
  virtual ~IPacketHeader() = default;
  virtual uint32_t PacketLength() const = 0;
};

}  // namespace pf
