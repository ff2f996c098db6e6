#pragma once
// At creation sets the minimum sprite alpha for touch hits of its image (m_kImage, else the
// image on its node), so touches on more transparent pixels fall through.
#include "platform/canvas/Image.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace hm {

class QF_ImageAlphaThreshold : public pf::Component {
 public:
  pf::Ref<pf::Image> m_kImage;
  float m_fAlphaThreshold = 0.1f;

  void Awake() override {
    if (!m_kImage && node()) m_kImage = node()->GetComponent<pf::Image>();
    if (pf::Image* image = m_kImage.Get()) image->alphaHitTestMinimumThreshold = m_fAlphaThreshold;
  }
};

}  // namespace hm
