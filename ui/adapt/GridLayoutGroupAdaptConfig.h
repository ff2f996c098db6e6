/*
 * Holds one complete set of grid layout values and describes them to a visitor by prefab key.
 * Visit passes numbers and vectors with their key alone, while padding and the enumerations also
 * bring a static reader that turns JSON into the member's type.
 */
#pragma once
// Property set of GridLayoutGroupAdapt, defaults as the group's. Prefab keys as the group's:
// "padding" [left, right, top, bottom] or {"left": ..}, the enumerations by value name or
// number.
#include <nlohmann/json.hpp>

#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/LayoutGroup.h"
#include "platform/canvas/Text.h"
#include "platform/core/Math.h"

namespace hm {

struct GridLayoutGroupAdaptConfig {
  pf::RectOffset padding;
  pf::Vec2 cellSize{100, 100};
  pf::Vec2 spacing;
  pf::GridLayoutGroup::Corner startCorner = pf::GridLayoutGroup::Corner::UpperLeft;
  pf::GridLayoutGroup::Axis startAxis = pf::GridLayoutGroup::Axis::Horizontal;
  pf::TextAnchor childAlignment = pf::TextAnchor::UpperLeft;
  pf::GridLayoutGroup::Constraint constraint = pf::GridLayoutGroup::Constraint::Flexible;
  int constraintCount = 2;

  // The visitor must accept calls with and without a reader, and it gets the members by reference,
  // so it can write to them. A new member has to be listed here and also handled in both
  // ApplyConfig and CopyProperty of GridLayoutGroupAdapt.
  template <class V>
  void Visit(V& v) {
    v("padding", padding, &ReadPadding);
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("startCorner", startCorner, &ReadCorner);
    v("startAxis", startAxis, &ReadAxis);
    v("childAlignment", childAlignment, &ReadAlignment);
    v("constraint", constraint, &ReadConstraint);
    v("constraintCount", constraintCount);
  }

  // Writes out only when the whole value was read; an array of any length but four, or a value
  // that is neither array nor object, returns false.
  static bool ReadPadding(pf::RectOffset& out, const nlohmann::json& v);
  static bool ReadCorner(pf::GridLayoutGroup::Corner& out, const nlohmann::json& v);
  static bool ReadAxis(pf::GridLayoutGroup::Axis& out, const nlohmann::json& v);
  static bool ReadAlignment(pf::TextAnchor& out, const nlohmann::json& v);
  static bool ReadConstraint(pf::GridLayoutGroup::Constraint& out, const nlohmann::json& v);
};

}  // namespace hm
