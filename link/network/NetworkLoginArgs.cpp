/*
 * Wraps one JSON value in a pooled event; Clear drops the tree so reuse starts from null.
 */
#include "link/network/NetworkLoginArgs.h"

namespace hm {

NetworkLoginArgs* NetworkLoginArgs::Create(Json data) {
  auto* e = pf::ReferencePool::Acquire<NetworkLoginArgs>();
  e->m_Data = std::move(data);
  return e;
}

void NetworkLoginArgs::Clear() {
  ClearRouting();
  m_Data = nullptr;
}

}  // namespace hm
