/*
 * Moves the reason text into a pooled event and empties it on Clear, so reuse carries over no old
 * reason.
 */
#include "link/network/NetworkStopEventArgs.h"

namespace hm {

NetworkStopEventArgs* NetworkStopEventArgs::Create(std::string kReason, const std::vector<Json>& args) {
  auto* e = pf::ReferencePool::Acquire<NetworkStopEventArgs>();
  (void)args;
  e->m_Reason = std::move(kReason);
  return e;
}

void NetworkStopEventArgs::Clear() {
  ClearRouting();
  m_Reason.clear();
}

}  // namespace hm
