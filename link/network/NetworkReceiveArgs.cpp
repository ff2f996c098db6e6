/*
 * Copies a packet's tag and JSON into a pooled event, which then no longer depends on the packet's
 * lifetime.
 */
#include "link/network/NetworkReceiveArgs.h"

namespace hm {

NetworkReceiveArgs* NetworkReceiveArgs::Create(const MessagePacket& packet) {
  auto* e = pf::ReferencePool::Acquire<NetworkReceiveArgs>();
  e->m_Tag = packet.Tag;
  e->m_Data = packet.RecData;
  return e;
}

void NetworkReceiveArgs::Clear() {
  ClearRouting();
  m_Tag.clear();
  m_Data = nullptr;
}

}  // namespace hm
