/*
 * Reduces two amounts to fill fractions, keeps them for the getters and passes them to whichever
 * of the two images is set.
 */
#include "ui/widgets/QF_MultProgressBar.h"

#include <algorithm>
#include <cmath>

namespace hm {

void QF_MultProgressBar::SetProgressData(int back, int fore, int high) {
  if (high <= 0) {
    SetProgressData(0.0f, 0.0f);
    return;
  }
  // Dividing as double keeps the fraction: 3 and 2 of 4 give 0.75 and 0.5.
  const double h = high;
  SetProgressData(static_cast<float>(back / h), static_cast<float>(fore / h));
}

void QF_MultProgressBar::SetProgressData(float back, float fore) {
  if (!std::isfinite(back)) back = 0;
  if (!std::isfinite(fore)) fore = 0;
  back = std::clamp(back, 0.0f, 1.0f);
  // The cap is the already clamped back: back 0.5 with fore 0.9 stores 0.5 for both.
  fore = fore < 0 ? 0.0f : std::min(fore, back);
  m_fProgressBack = back;
  m_fProgressFore = fore;
  if (pf::Image* b = m_kProgressBarBack.Get()) b->SetFillAmount(back);
  if (pf::Image* f = m_kProgressBarFore.Get()) f->SetFillAmount(fore);
}

}  // namespace hm
