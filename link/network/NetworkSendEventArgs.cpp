/*
 * Puts a newly allocated packet into a pooled event. The packet is shared, so a holder that copied
 * the pointer keeps the message after Clear drops the event's reference.
 */
#include "link/network/NetworkSendEventArgs.h"

namespace hm {

NetworkSendEventArgs* NetworkSendEventArgs::Create(std::string tag, std::vector<Json> args) {
  auto* e = pf::ReferencePool::Acquire<NetworkSendEventArgs>();
  e->m_Packet = NewPacket(std::move(tag), std::move(args));
  return e;
}

std::shared_ptr<MessagePacket> NetworkSendEventArgs::NewPacket(std::string tag, std::vector<Json> args) {
  auto packet = std::make_shared<MessagePacket>();
  packet->Tag = std::move(tag);
  packet->Args = std::move(args);
  return packet;
}

}  // namespace hm
