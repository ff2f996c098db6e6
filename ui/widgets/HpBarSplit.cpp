/*
 * Draws tick marks along a bar as quads, one for each intervalSmall of hp, with larger ones at
 * multiples of interval. A changed colour or mask asks for new geometry only after the first mesh
 * was populated; each populate clears the mesh and draws it anew.
 */
#include "ui/widgets/HpBarSplit.h"

#include <algorithm>
#include <cmath>

namespace hm {

void HpBarSplit::SetColor(pf::Color32 c) {
  color32 = c;
  if (populated_) UpdateGeometry();
}

void HpBarSplit::SetMask(float value) {
  maskValue = value;
  if (populated_) UpdateGeometry();
}

void HpBarSplit::Test(pf::VertexHelper& vh, pf::Vec3 pos, pf::Color32 c) const {
  (void)pos;
  const pf::Rect r = GetPixelAdjustedRect();
  // Triangle indices count from here, so the quad can follow vertices already in the helper.
  const int first = vh.currentVertCount();
  vh.AddVert({r.xMin(), r.yMin(), 0}, c);
  vh.AddVert({r.xMin(), r.yMax(), 0}, c);
  vh.AddVert({r.xMin() + 5, r.yMax(), 0}, c);
  vh.AddVert({r.xMin() + 5, r.yMin(), 0}, c);
  vh.AddTriangle(first, first + 1, first + 2);
  vh.AddTriangle(first, first + 2, first + 3);
}

void HpBarSplit::OnPopulateMesh(pf::VertexHelper& vh) {
  populated_ = true;
  Draw(vh);
}

void HpBarSplit::Draw(pf::VertexHelper& vh) {
  vh.Clear();
  leftover_ = step_ = 0;
  if (hp <= 0 || intervalSmall <= 0) return;
  const pf::Rect r = GetPixelAdjustedRect();
  const float x0 = r.xMin(), y0r = r.yMin(), w = r.width, h = r.height;
  // Written as a negation so that a width that is not a number is rejected too.
  if (!(w >= 1) || !std::isfinite(w)) return;
  // One tick per whole unit of width at most: a huge hp over a small interval would otherwise
  // build millions of quads.
  const int64_t n = std::min<int64_t>(hp / intervalSmall, static_cast<int64_t>(std::floor(w)));
  if (n < 1) return;
  // The width belonging to the incomplete last interval. With hp 400, intervalSmall 150 and w 200,
  // n is 2, the leftover is 100 / 400 * 200 = 50 and the step 75, so ticks stand at 75 and 150.
  leftover_ = std::ceil(static_cast<float>(hp % intervalSmall) / static_cast<float>(hp) * w);
  step_ = (w - leftover_) / static_cast<float>(n);
  const int big = interval / intervalSmall;
  const float y0 = y0r + offsetY;
  for (int64_t i = 1; i <= n; ++i) {
    const float x = x0 + offsetX + step_ * static_cast<float>(i);
    // The left side equals (x - x0) / w. In the example above, without an offset, a mask of 0.5
    // keeps the tick at 0.375 and stops at 0.75.
    if ((x - x0 - w) / w + 1 > maskValue) break;
    if (x >= x0 + w) break;
    // An interval of 1000 over 250 makes ticks 4, 8 and so on big. An interval below intervalSmall
    // gives 0, and the test then avoids a division by zero.
    const bool isBig = big > 0 && i % big == 0;
    const float ratio = isBig ? intervalLineRatio : intervalSmallLineRatio;
    const float lineWidth = isBig ? intervalLineWidth : intervalSmallLineWidth;
    const int first = vh.currentVertCount();
    vh.AddVert({x, y0 + h * (1 - ratio), 0}, color32);
    vh.AddVert({x, y0 + h, 0}, color32);
    vh.AddVert({x + lineWidth, y0 + h, 0}, color32);
    vh.AddVert({x + lineWidth, y0 + h * (1 - ratio), 0}, color32);
    vh.AddTriangle(first, first + 1, first + 2);
    vh.AddTriangle(first, first + 2, first + 3);
  }
}

}  // namespace hm
