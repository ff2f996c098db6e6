#pragma once
// The one SDK manager: owns the publisher SDK adapter and starts it once.
#include "platform/framework/BaseComponent.h"
#include "services/sdk/SDK_Platform_Halcyra.h"

namespace hm {

class SDKManager {
 public:
  static SDKManager& Instance();

  // Starts the SDK once with the environment and NeedLog as its debug flag; later calls do
  // nothing.
  void Init(pf::SDKEnvironmentType eEnvType);
  SDK_Platform_Halcyra& Halcyra() { return m_kHalcyra; }

  // Whether this build logs in through the publisher SDK (true unless the build says otherwise).
  static bool UseHalcyra() { return s_bUseHalcyra; }
  static void SetUseHalcyra(bool use) { s_bUseHalcyra = use; }

 private:
  SDK_Platform_Halcyra m_kHalcyra;
  static inline bool s_bUseHalcyra = true;
};

}  // namespace hm
