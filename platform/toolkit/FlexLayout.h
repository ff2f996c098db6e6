#pragma once
// The toolkit's small flex layout. Each element is a flex container for its children:
// - direction row or column (and their reverses), wrap or no wrap;
// - sizes in px, percent of the parent's content box, or auto (the content's extent: the
//   children's lines, or the measured text), flex-grow sharing the free space of a line;
// - margins and paddings (percent of the parent's content width);
// - justify-content flex-start, center, flex-end, space-between, space-around along a line;
//   align-items flex-start, center, flex-end, stretch (auto sizes fill the line) across it;
// - position absolute: out of the flow, placed by left/top/right/bottom in the parent's box;
//   relative elements are shifted by left/top (or right/bottom).
// Elements with display none take no room and their subtree is not laid out.
#include "platform/core/Math.h"

namespace pf::tk {

class VisualElement;

class FlexLayout {
 public:
  // Lays out root's subtree in a box of the given size at (0, 0).
  static void Run(VisualElement& root, Vec2 size);

 private:
  struct Box;
  static Vec2 SizeOf(VisualElement& e, float parentW, float parentH);
  static Vec2 PlaceChildren(VisualElement& e, float innerW, float innerH, bool place);
  static void Place(VisualElement& e, Rect rect);
};

}  // namespace pf::tk
