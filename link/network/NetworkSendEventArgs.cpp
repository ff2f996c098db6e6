#include "link/network/NetworkSendEventArgs.h"

namespace hm {

NetworkSendEventArgs* NetworkSendEventArgs::Create(std::string tag, std::vector<Json> args) {
  auto* e = pf::ReferencePool::Acquire<NetworkSendEventArgs>();
  e->m_Packet = std::make_shared<MessagePacket>();
  e->m_Packet->Tag = std::move(tag);
  e->m_Packet->Args = std::move(args);
  return e;
}

}  // namespace hm
