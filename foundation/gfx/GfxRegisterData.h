#pragma once
// One registered effect.
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hm {

class RD_Gfx;

class GfxRegisterData {
 public:
  virtual ~GfxRegisterData() = default;

  int m_iID = 0;
  pf::Ref<pf::Transform> m_kParent;
  bool m_bHadParent = false;  // a parent was given (it may be gone since)
  pf::Vec3 m_kScale = pf::Vec3::one();
  pf::Vec3 m_kPosOffset{};
  bool m_bUseUIParticle = false;
  std::function<void(int)> m_kOnCreated;
  bool m_bNeedDestroy = false;
  bool m_bIsLoading = true;
  pf::Ref<RD_Gfx> m_kGfx;
};

}  // namespace hm
