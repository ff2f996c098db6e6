/*
 * Turns resolved styles into rectangles, parents before children. Place stores an element's
 * rectangle in layout_, lets PlaceChildren arrange the in-flow children, then positions the
 * absolute ones itself; both call Place again for the children. PlaceChildren is also the
 * measuring pass: SizeOf calls it with place false to learn the extent of an auto-sized element,
 * and no rectangle is written then. NaN stands for an unknown size, so the std::isnan tests decide
 * whether there is a container size to wrap, grow or align against.
 */
#include "platform/toolkit/FlexLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/toolkit/VisualElement.h"

namespace pf::tk {
namespace {

using P = StyleProperty;

const StyleData& S(const VisualElement& e, P p) { return e.resolvedStyle().Get(p); }

// Only the Null keyword means that the entry holds a real value; under another keyword the length
// must not be used.
bool Defined(const StyleData& d) { return d.keyword == StyleKeyword::Null; }

// px, percent of base, or NaN for auto / unset / a percent of an unknown base.
float Resolve(const StyleData& d, float base) {
  if (!Defined(d)) return kNaN;
  if (d.length.unit == LengthUnit::Percent) return std::isnan(base) ? kNaN : d.length.value * base / 100;
  return d.length.value;
}

// Edges have no auto state: an unknown percent base counts as 0 and an undefined edge becomes 0,
// which keeps the NaN of auto sizes out of the margin and padding sums.
float Edge(const VisualElement& e, P p, float base) {
  const float v = Resolve(S(e, p), std::isnan(base) ? 0 : base);
  return std::isnan(v) ? 0 : v;
}

struct Edges {
  float l = 0, t = 0, r = 0, b = 0;
  float h() const { return l + r; }
  float v() const { return t + b; }
};

Edges Margins(const VisualElement& e, float base) {
  return {Edge(e, P::MarginLeft, base), Edge(e, P::MarginTop, base), Edge(e, P::MarginRight, base),
          Edge(e, P::MarginBottom, base)};
}
Edges Paddings(const VisualElement& e, float base) {
  return {Edge(e, P::PaddingLeft, base), Edge(e, P::PaddingTop, base), Edge(e, P::PaddingRight, base),
          Edge(e, P::PaddingBottom, base)};
}

bool Hidden(const VisualElement& e) {
  return static_cast<DisplayStyle>(static_cast<int>(S(e, P::Display).number)) == DisplayStyle::None;
}
bool Absolute(const VisualElement& e) {
  return static_cast<Position>(static_cast<int>(S(e, P::Position).number)) == Position::Absolute;
}

// std::max(0.0f, NaN) returns 0, which would turn an auto size into a fixed zero, so NaN is passed
// through unclamped.
float Max0(float v) { return std::isnan(v) ? v : std::max(0.0f, v); }

}  // namespace

void FlexLayout::Run(VisualElement& root, Vec2 size) { Place(root, {0, 0, size.x, size.y}); }

Vec2 FlexLayout::SizeOf(VisualElement& e, float parentW, float parentH) {
  float w = Max0(Resolve(S(e, P::Width), parentW));
  float h = Max0(Resolve(S(e, P::Height), parentH));
  // Sizes are border boxes: padding is taken off before the content is measured and added back on
  // the auto axis. With width 100, side paddings of 10 and auto height, the content is measured at
  // width 80 and the height is the content's plus the vertical padding. When both sizes are
  // defined, nothing is measured.
  if (std::isnan(w) || std::isnan(h)) {
    const Edges pad = Paddings(e, parentW);
    const float innerW = std::isnan(w) ? kNaN : std::max(0.0f, w - pad.h());
    const float innerH = std::isnan(h) ? kNaN : std::max(0.0f, h - pad.v());
    const Vec2 c = e.measuresText() ? e.MeasureContent(innerW, innerH) : PlaceChildren(e, innerW, innerH, false);
    if (std::isnan(w)) w = c.x + pad.h();
    if (std::isnan(h)) h = c.y + pad.v();
  }
  return {w, h};
}

Vec2 FlexLayout::PlaceChildren(VisualElement& e, float innerW, float innerH, bool place) {
  const auto dir = static_cast<FlexDirection>(static_cast<int>(S(e, P::FlexDirection).number));
  const bool row = dir == FlexDirection::Row || dir == FlexDirection::RowReverse;
  const bool reverse = dir == FlexDirection::RowReverse || dir == FlexDirection::ColumnReverse;
  const bool wrap = static_cast<Wrap>(static_cast<int>(S(e, P::FlexWrap).number)) != Wrap::NoWrap;
  const auto justify = static_cast<Justify>(static_cast<int>(S(e, P::JustifyContent).number));
  auto align = static_cast<Align>(static_cast<int>(S(e, P::AlignItems).number));
  if (align == Align::Auto) align = Align::Stretch;
  const float mainSize = row ? innerW : innerH;
  const float crossSize = row ? innerH : innerW;
  // A measuring call returns the content's extent alone, since SizeOf adds the padding; here
  // padding only offsets the children being placed.
  const Edges pad = place ? Paddings(e, e.parent() ? e.parent()->contentRect().width : innerW) : Edges{};

  struct Item {
    VisualElement* e;
    Vec2 size;  // border box
    Edges margin;
    float grow;
  };
  std::vector<Item> items;
  for (int i = 0; i < e.hierarchy().childCount(); ++i) {
    VisualElement* c = e.hierarchy().ElementAt(i);
    if (Hidden(*c) || Absolute(*c)) continue;
    Item it{c, SizeOf(*c, innerW, innerH), Margins(*c, innerW), std::max(0.0f, S(*c, P::FlexGrow).number)};
    items.push_back(it);
  }
  auto outerMain = [&](const Item& it) { return row ? it.size.x + it.margin.h() : it.size.y + it.margin.v(); };
  auto outerCross = [&](const Item& it) { return row ? it.size.y + it.margin.v() : it.size.x + it.margin.h(); };

  // Lines.
  std::vector<std::pair<size_t, size_t>> lines;
  {
    size_t start = 0;
    float used = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const float m = outerMain(items[i]);
      // The first item of a line is taken whatever its size, so an oversized item gets its own
      // line and no line is empty. The 0.001 absorbs float rounding. Three items of 60 in 130
      // break before the third, as 180 exceeds 130.001.
      if (wrap && !std::isnan(mainSize) && i > start && used + m > mainSize + 0.001f) {
        lines.emplace_back(start, i);
        start = i;
        used = 0;
      }
      used += m;
    }
    // A container without in-flow items still gets one empty line, so the loop below runs once and
    // a no-wrap container reports its known cross size.
    if (start < items.size() || lines.empty()) lines.emplace_back(start, items.size());
  }

  float extentMain = 0, crossPos = 0;
  for (auto [from, to] : lines) {
    float used = 0, grow = 0, lineCross = 0;
    for (size_t i = from; i < to; ++i) {
      used += outerMain(items[i]);
      grow += items[i].grow;
    }
    // Negative when the items overflow, in which case they keep their size. Positive space is
    // shared by weight: 90 free with grows of 1 and 2 adds 30 and 60, leaving nothing for
    // justify-content.
    float free = std::isnan(mainSize) ? 0 : mainSize - used;
    if (free > 0 && grow > 0) {
      for (size_t i = from; i < to; ++i) {
        float& m = row ? items[i].size.x : items[i].size.y;
        m += free * items[i].grow / grow;
      }
      used += free;
      free = 0;
    }
    for (size_t i = from; i < to; ++i) lineCross = std::max(lineCross, outerCross(items[i]));
    // Without wrapping, the single line spans the container's whole cross size, so alignment works
    // against the container and not the largest item.
    if (!wrap && !std::isnan(crossSize)) lineCross = crossSize;
    // Stretch auto cross sizes to the line.
    if (align == Align::Stretch) {
      for (size_t i = from; i < to; ++i) {
        Item& it = items[i];
        VisualElement& c = *it.e;
        if (Defined(S(c, row ? P::Height : P::Width))) continue;
        const float cross = std::max(0.0f, lineCross - (row ? it.margin.v() : it.margin.h()));
        if (row) {
          it.size.y = cross;
        } else {
          it.size.x = cross;
          // The text was measured before its width was stretched, and another width can wrap it
          // differently, so an auto height is measured again.
          if (c.measuresText() && !Defined(S(c, P::Height))) {
            const Edges cp = Paddings(c, innerW);
            it.size.y = c.MeasureContent(std::max(0.0f, cross - cp.h()), kNaN).y + cp.v();
          }
        }
      }
    }
    const size_t n = to - from;
    float start = 0, gap = 0;
    // Center and flex-end use the signed free space, so an overflow of 20 starts a centred line at
    // -10. The spacing modes use room, which stops at 0, so gaps are not negative: three items
    // with room 60 get gaps of 30 for space-between, or gaps of 20 after a start of 10 for
    // space-around.
    const float room = std::max(0.0f, free);
    switch (justify) {
      case Justify::Center: start = free / 2; break;
      case Justify::FlexEnd: start = free; break;
      case Justify::SpaceBetween: gap = n > 1 ? room / static_cast<float>(n - 1) : 0; break;
      case Justify::SpaceAround:
        gap = n > 0 ? room / static_cast<float>(n) : 0;
        start = gap / 2;
        break;
      default: break;
    }
    const float lineMain = std::isnan(mainSize) ? used : mainSize;
    float pos = start;
    for (size_t i = from; i < to; ++i) {
      const Item& it = items[i];
      const float mStart = row ? it.margin.l : it.margin.t;
      const float mEnd = row ? it.margin.r : it.margin.b;
      const float cStart = row ? it.margin.t : it.margin.l;
      const float main = row ? it.size.x : it.size.y;
      const float cross = row ? it.size.y : it.size.x;
      float mainAt = pos + mStart;
      // Reversal mirrors positions and leaves the item order alone: in a line of 200, a first item
      // of 50 without margins moves from 0 to 150.
      if (reverse) mainAt = lineMain - (pos + mStart + main);
      float crossAt = crossPos + cStart;
      const float slack = lineCross - outerCross(it);
      if (align == Align::Center) crossAt += slack / 2;
      else if (align == Align::FlexEnd) crossAt += slack;
      if (place) {
        Rect r = row ? Rect{pad.l + mainAt, pad.t + crossAt, main, cross}
                     : Rect{pad.l + crossAt, pad.t + mainAt, cross, main};
        // Relative offsets.
        VisualElement& c = *it.e;
        // These offsets move only the child's own rectangle; pos is untouched, so siblings stay
        // put. Left wins over right, and top over bottom.
        const float left = Resolve(S(c, P::Left), innerW), right = Resolve(S(c, P::Right), innerW);
        const float top = Resolve(S(c, P::Top), innerH), bottom = Resolve(S(c, P::Bottom), innerH);
        if (!std::isnan(left)) r.x += left;
        else if (!std::isnan(right)) r.x -= right;
        if (!std::isnan(top)) r.y += top;
        else if (!std::isnan(bottom)) r.y -= bottom;
        Place(c, r);
      }
      pos += main + mStart + mEnd + gap;
    }
    extentMain = std::max(extentMain, used);
    crossPos += lineCross;
  }
  return row ? Vec2{extentMain, crossPos} : Vec2{crossPos, extentMain};
}

void FlexLayout::Place(VisualElement& e, Rect rect) {
  e.layout_ = rect;
  // Both child loops skip hidden elements before calling Place, so this test matters only for a
  // hidden root.
  if (Hidden(e)) return;
  const float base = e.parent() ? e.parent()->contentRect().width : rect.width;
  const Edges pad = Paddings(e, base);
  const float innerW = std::max(0.0f, rect.width - pad.h());
  const float innerH = std::max(0.0f, rect.height - pad.v());
  if (!e.measuresText()) PlaceChildren(e, innerW, innerH, true);
  // Absolute children: placed by their offsets in this element's box.
  for (int i = 0; i < e.hierarchy().childCount(); ++i) {
    VisualElement& c = *e.hierarchy().ElementAt(i);
    if (Hidden(c) || !Absolute(c)) continue;
    const float left = Resolve(S(c, P::Left), rect.width), right = Resolve(S(c, P::Right), rect.width);
    const float top = Resolve(S(c, P::Top), rect.height), bottom = Resolve(S(c, P::Bottom), rect.height);
    const Edges m = Margins(c, innerW);
    Vec2 size = SizeOf(c, innerW, innerH);
    // Opposite offsets decide an auto size: in a box 200 wide, left 10 and right 30 without
    // margins give 160. A defined width is kept instead. Offsets count from the border box, while
    // percent sizes in SizeOf use the inner size.
    if (!Defined(S(c, P::Width)) && !std::isnan(left) && !std::isnan(right))
      size.x = std::max(0.0f, rect.width - left - right - m.h());
    if (!Defined(S(c, P::Height)) && !std::isnan(top) && !std::isnan(bottom))
      size.y = std::max(0.0f, rect.height - top - bottom - m.v());
    // An axis without offsets falls back to the padding corner, whatever the in-flow children
    // occupy.
    float x = pad.l + m.l, y = pad.t + m.t;
    if (!std::isnan(left)) x = left + m.l;
    else if (!std::isnan(right)) x = rect.width - right - m.r - size.x;
    if (!std::isnan(top)) y = top + m.t;
    else if (!std::isnan(bottom)) y = rect.height - bottom - m.b - size.y;
    Place(c, {x, y, size.x, size.y});
  }
}

}  // namespace pf::tk
