/*
 * Moves a tag and a JSON value into a pooled event; Clear empties both, so reuse starts from a
 * blank object.
 */
#include "link/network/NetworkTroopHeroModifyArgs.h"

namespace hm {

NetworkTroopHeroModifyArgs* NetworkTroopHeroModifyArgs::Create(std::string tag, Json data) {
  auto* e = pf::ReferencePool::Acquire<NetworkTroopHeroModifyArgs>();
  e->m_Tag = std::move(tag);
  e->m_Data = std::move(data);
  return e;
}

void NetworkTroopHeroModifyArgs::Clear() {
  ClearRouting();
  m_Tag.clear();
  m_Data = nullptr;
}

}  // namespace hm
