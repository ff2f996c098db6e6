#pragma once
#include <cstdint>

#include "platform/framework/ReferencePool.h"
#include "platform/network/IPacketHeader.h"

namespace hm {

// A decoded server frame header: the body length.
class PacketHeader : public pf::IPacketHeader, public pf::IReference {
 public:
  uint32_t PacketLength() const override { return m_PacketLength; }
  void SetPacketLength(uint32_t length) { m_PacketLength = length; }
  void Clear() override { m_PacketLength = 0; }

 private:
  uint32_t m_PacketLength = 0;
};

}  // namespace hm
