/*
 * Measures the lines of a list that runs along x: by the grid's cell width if the content has a
 * grid, else by the item's preferred width.
 */
#include "ui/lists/RecycleHorizontalScrollRect.h"

#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/LayoutUtility.h"

namespace hm {

float RecycleHorizontalScrollRect::GetSize(pf::RectTransform* item, bool includeSpacing) {
  const float spacing = contentSpacing();  // also finds the grid
  float size = includeSpacing ? spacing : 0;
  if (pf::GridLayoutGroup* grid = m_GridLayout.Get())
    size += grid->cellSize.x;
  else if (item)
    size += pf::LayoutUtility::GetPreferredWidth(*item);
  pf::RectTransform* c = m_Content.Get();
  // Item widths are in the content's own units; its scale brings them to those of its position.
  return size * (c ? c->localScale().x : 1.0f);
}

void RecycleHorizontalScrollRect::Awake() {
  direction = RecycleScrollRectDirection::Horizontal;
  CheckGridConstraint(static_cast<int>(pf::GridLayoutGroup::Constraint::FixedRowCount));
}

}  // namespace hm
