/*
 * Gives the length along y of one item or grid line and, on waking, has a grid content checked for
 * a fixed column count.
 */
#include "ui/lists/RecycleVerticalScrollRect.h"

#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/LayoutUtility.h"

namespace hm {

float RecycleVerticalScrollRect::GetSize(pf::RectTransform* item, bool includeSpacing) {
  const float spacing = contentSpacing();  // also finds the grid
  float size = includeSpacing ? spacing : 0;
  if (pf::GridLayoutGroup* grid = m_GridLayout.Get())
    size += grid->cellSize.y;
  else if (item)
    size += pf::LayoutUtility::GetPreferredHeight(*item);
  // The content's y scale applies to spacing too: cell 100 plus spacing 10 at scale 0.5 gives 55.
  pf::RectTransform* c = m_Content.Get();
  return size * (c ? c->localScale().y : 1.0f);
}

void RecycleVerticalScrollRect::Awake() {
  direction = RecycleScrollRectDirection::Vertical;
  CheckGridConstraint(static_cast<int>(pf::GridLayoutGroup::Constraint::FixedColumnCount));
}

}  // namespace hm
