/*
 * Creates the one manager on first use and forwards Init only while the adapter is not
 * initialised.
 */
#include "services/sdk/SDKManager.h"

#include "foundation/entry/GameEntry.h"

namespace hm {

SDKManager& SDKManager::Instance() {
  static SDKManager instance;
  return instance;
}

void SDKManager::Init(pf::SDKEnvironmentType eEnvType) {
  if (m_kHalcyra.IsInit()) return;
  pf::BaseComponent* base = GameEntry::Base();
  m_kHalcyra.Init(eEnvType, base != nullptr && base->NeedLog());
}

}  // namespace hm
