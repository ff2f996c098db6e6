/*
 * Fills a pooled event with an EventTag's number and the item's data, and empties the data for
 * reuse.
 */
#include "link/network/NetworkEventArgs.h"

namespace hm {

NetworkEventArgs* NetworkEventArgs::Create(EventTag eventTag, std::vector<Json> data) {
  auto* e = pf::ReferencePool::Acquire<NetworkEventArgs>();
  e->m_Id = static_cast<int>(eventTag);
  e->m_Data = std::move(data);
  return e;
}

void NetworkEventArgs::Clear() {
  ClearRouting();
  m_Data.clear();
}

}  // namespace hm
