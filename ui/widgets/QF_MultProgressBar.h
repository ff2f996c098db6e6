#pragma once
// A two-layer fill bar: the back fill and the fore fill, fore never above back. Non-finite
// numbers count as 0.
#include "platform/canvas/Image.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hm {

class QF_MultProgressBar : public pf::Component {
 public:
  pf::Ref<pf::Image> m_kProgressBarFore;
  pf::Ref<pf::Image> m_kProgressBarBack;

  // (back / high, fore / high); both empty when high <= 0.
  void SetProgressData(int back, int fore, int high);
  // back clamped to 0..1; fore 0 when negative, else at most back.
  void SetProgressData(float back, float fore);

  float ProgressBack() const { return m_fProgressBack; }
  float ProgressFore() const { return m_fProgressFore; }

 private:
  float m_fProgressBack = 0;
  float m_fProgressFore = 0;
};

}  // namespace hm
