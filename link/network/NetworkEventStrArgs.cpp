/*
 * Fills a pooled event from a name and its data; Create takes the id from GetID, so equal text
 * gives equal ids.
 */
#include "link/network/NetworkEventStrArgs.h"
#include "platform/core/TextHash.h"

namespace hm {

NetworkEventStrArgs* NetworkEventStrArgs::Create(std::string_view eventTag, std::vector<Json> data) {
  auto* e = pf::ReferencePool::Acquire<NetworkEventStrArgs>();
  e->m_Id = GetID(eventTag);
  e->m_Data = std::move(data);
  return e;
}

void NetworkEventStrArgs::Clear() {
  ClearRouting();
  m_Data.clear();
}

int NetworkEventStrArgs::GetID(std::string_view text) { return pf::TextHash(text); }

}  // namespace hm
