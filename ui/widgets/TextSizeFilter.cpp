/*
 * Fits its own rectangle around a target's. Init records the starting position once, Resize
 * derives size and position from it, and LateUpdate calls Resize when the target's size has moved
 * away from m_lastsize. A change to the margins or Limit alone goes unnoticed there and needs
 * RefreshImmediate.
 */
#include "ui/widgets/TextSizeFilter.h"

#include "platform/core/Node.h"

namespace hm {

void TextSizeFilter::Init() {
  if (_init) return;
  _init = true;
  m_self = node() ? dynamic_cast<pf::RectTransform*>(node()->transform()) : nullptr;
  if (m_self) m_oldpos = m_self->localPosition();
}

void TextSizeFilter::Start() { Init(); }

void TextSizeFilter::RefreshImmediate() {
  Init();
  Resize();
}

void TextSizeFilter::LateUpdate() {
  pf::RectTransform* target = m_target.Get();
  if (!target) return;
  if ((target->sizeDelta() - m_lastsize).sqrMagnitude() < 1e-10f) return;
  Resize();
}

void TextSizeFilter::Resize() {
  pf::RectTransform* target = m_target.Get();
  pf::RectTransform* self = m_self.Get();
  if (!target || !self) return;
  float l = Left, r = Right;
  const pf::Vec2 size = target->sizeDelta();
  // The shortfall is split evenly: with Limit 100, margins 10 and 20 and a text 40 wide, each side
  // gains 15 and the width becomes 100.
  if (l + size.x + r < Limit) {
    const float add = (Limit - size.x - l - r) / 2;
    l += add;
    r += add;
  }
  tempbuff2 = size + pf::Vec2{l + r, Top + Bottom};
  self->SetSizeDelta(tempbuff2);
  // Starts from m_oldpos, not the current position, so repeated resizes don't add up.
  tempbuff3 = m_oldpos + pf::Vec3{(r - l) / 2, (Top - Bottom) / 2, 0};
  self->SetLocalPosition(tempbuff3);
  m_lastsize = size;
}

}  // namespace hm
