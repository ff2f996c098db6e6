/*
 * Sets the element's flow and spacing through style(), and fills or empties its child list. The
 * getters read that same style and not resolvedStyle(), so they do not report what layout worked
 * out. A layout preset writes four flex properties together, and a later single setter replaces
 * just its own. AddRange appends to the present children, so call Clear first to replace them.
 */
#include "ui/widgets/GridLayoutGroup.h"

#include "platform/core/Log.h"
#include "platform/toolkit/Query.h"
#include "platform/toolkit/TreeAsset.h"

namespace hm {

using namespace pf::tk;

// The order is left, right, top, bottom, here and in SetPadding, unlike the top, right, bottom,
// left of CSS shorthand.
void GridLayoutGroup::SetMargin(float left, float right, float top, float bottom) {
  style().marginLeft = left;
  style().marginRight = right;
  style().marginTop = top;
  style().marginBottom = bottom;
}

void GridLayoutGroup::SetPadding(float left, float right, float top, float bottom) {
  style().paddingLeft = left;
  style().paddingRight = right;
  style().paddingTop = top;
  style().paddingBottom = bottom;
}

void GridLayoutGroup::SetHorizontalLayout() {
  // The type is written in full because plain FlexDirection names this class's method here, which
  // hides the type.
  style().flexDirection = pf::tk::FlexDirection::Row;
  style().flexWrap = Wrap::NoWrap;
  // Centres across the flow, so vertically in a row; in SetVerticalLayout the same value centres
  // horizontally.
  style().alignItems = Align::Center;
  style().justifyContent = Justify::FlexStart;
}

void GridLayoutGroup::SetVerticalLayout() {
  style().flexDirection = pf::tk::FlexDirection::Column;
  style().flexWrap = Wrap::NoWrap;
  style().alignItems = Align::Center;
  style().justifyContent = Justify::FlexStart;
}

pf::tk::FlexDirection GridLayoutGroup::FlexDirection() {
  return style().flexDirection.value().value;
}
void GridLayoutGroup::SetFlexDirection(pf::tk::FlexDirection v) { style().flexDirection = v; }
Wrap GridLayoutGroup::FlexWrap() { return style().flexWrap.value().value; }
void GridLayoutGroup::SetFlexWrap(Wrap v) { style().flexWrap = v; }
Align GridLayoutGroup::AlignItems() { return style().alignItems.value().value; }
void GridLayoutGroup::SetAlignItems(Align v) { style().alignItems = v; }
Justify GridLayoutGroup::JustifyContent() {
  return style().justifyContent.value().value;
}
void GridLayoutGroup::SetJustifyContent(Justify v) { style().justifyContent = v; }

// Returns the bare number without its unit: 50 pixels and 50 percent both read as 50.
float GridLayoutGroup::Left() { return style().left.value().value.value; }
void GridLayoutGroup::SetLeft(float v) { style().left = v; }
float GridLayoutGroup::Right() { return style().right.value().value.value; }
void GridLayoutGroup::SetRight(float v) { style().right = v; }
float GridLayoutGroup::Top() { return style().top.value().value.value; }
void GridLayoutGroup::SetTop(float v) { style().top = v; }
float GridLayoutGroup::Bottom() { return style().bottom.value().value.value; }
void GridLayoutGroup::SetBottom(float v) { style().bottom = v; }

void GridLayoutGroup::AddRange(int count, const TreeAsset* asset, const std::string& RootName) {
  // Tested before the asset, so a call for no items logs nothing even without one.
  if (count <= 0) return;
  if (!asset) {
    pf::Log::Warning("[GridLayoutGroup.AddRange] No layout asset");
    return;
  }
  for (int i = 0; i < count; ++i) {
    // Each round needs a fresh instance, because an element can have only one parent.
    VisualElement* item = Q(asset->Instantiate(), RootName);
    if (!item) {
      pf::Log::Warning(pf::Cat("[GridLayoutGroup.AddRange] ", asset->name(), " has no element named ", RootName));
      // Ends the whole call, not just this round: the same asset would lack the name each time,
      // and one warning is enough. Items are added only once found.
      return;
    }
    Add(item);
  }
}

void GridLayoutGroup::Clear() {
  while (childCount() > 0) RemoveAt(0);
}

}  // namespace hm
