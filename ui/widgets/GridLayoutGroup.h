#pragma once
// A retained-mode element that lays out its children through its own style only: margins,
// paddings, row or column flow and the flex properties, plus filling it from a layout file
// (AddRange) and emptying it (Clear). The canvas layout group of the same name is
// pf::GridLayoutGroup.
#include <string>

#include "platform/toolkit/VisualElement.h"

namespace pf::tk {
class TreeAsset;
}

namespace hm {

class GridLayoutGroup : public pf::tk::VisualElement {
 public:
  std::string_view typeName() const override { return "GridLayoutGroup"; }

  // The four margins or paddings, in pixels.
  void SetMargin(float left, float right, float top, float bottom);
  void SetPadding(float left, float right, float top, float bottom);
  // Row (or column) flow, no wrapping, items centred, content from the start.
  void SetHorizontalLayout();
  void SetVerticalLayout();

  pf::tk::FlexDirection FlexDirection();
  void SetFlexDirection(pf::tk::FlexDirection v);
  pf::tk::Wrap FlexWrap();
  void SetFlexWrap(pf::tk::Wrap v);
  pf::tk::Align AlignItems();
  void SetAlignItems(pf::tk::Align v);
  pf::tk::Justify JustifyContent();
  void SetJustifyContent(pf::tk::Justify v);

  // The number of the style length; a set writes pixels.
  float Left();
  void SetLeft(float v);
  float Right();
  void SetRight(float v);
  float Top();
  void SetTop(float v);
  float Bottom();
  void SetBottom(float v);

  // count times: instantiates the asset and adds its element named RootName (logged and
  // skipped when the asset is missing or has no such element).
  void AddRange(int count, const pf::tk::TreeAsset* asset, const std::string& RootName);
  // Removes the children, the first one each time, until none is left.
  void Clear();
};

}  // namespace hm
