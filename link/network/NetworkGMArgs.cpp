/*
 * Moves one JSON value into a pooled event and resets it to null on Clear.
 */
#include "link/network/NetworkGMArgs.h"

namespace hm {

NetworkGMArgs* NetworkGMArgs::Create(Json data) {
  auto* e = pf::ReferencePool::Acquire<NetworkGMArgs>();
  e->m_Data = std::move(data);
  return e;
}

void NetworkGMArgs::Clear() {
  ClearRouting();
  m_Data = nullptr;
}

}  // namespace hm
