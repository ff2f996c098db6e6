#pragma once
// An effect registered with a delay: its load starts once the delay has run out.
#include <string>

#include "foundation/gfx/GfxRegisterData.h"

namespace hm {

class GfxDelayRegisterData : public GfxRegisterData {
 public:
  std::string m_kAssetPath;
  float m_fCurTime = 0;  // process time at registration
  float m_fDelay = 0;
};

}  // namespace hm
