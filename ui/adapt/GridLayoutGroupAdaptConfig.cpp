/*
 * Converts the JSON values of a grid layout set into typed members. Padding is read by hand
 * because it may be an array or an object; the enumerations go through name lists. Each reader
 * reports a rejected value by returning false.
 */
#include "ui/adapt/GridLayoutGroupAdaptConfig.h"

#include <utility>

#include "platform/assets/ComponentFields.h"

namespace hm {

bool GridLayoutGroupAdaptConfig::ReadPadding(pf::RectOffset& out, const nlohmann::json& v) {
  // Reading goes into a copy, so a failure at the third number also drops the first two and leaves
  // out unchanged.
  pf::RectOffset r = out;
  if (v.is_array()) {
    if (v.size() != 4) return false;
    int* dst[] = {&r.left, &r.right, &r.top, &r.bottom};
    for (size_t i = 0; i < 4; ++i)
      if (!pf::ComponentFields::Read(v[i], *dst[i])) return false;
  } else if (v.is_object()) {
    // Absent keys keep their current value: {"left": 8} changes left and leaves the other three.
    // Other keys are ignored.
    for (auto [key, dst] : {std::pair<const char*, int*>{"left", &r.left}, {"right", &r.right}, {"top", &r.top},
                            {"bottom", &r.bottom}}) {
      auto it = v.find(key);
      if (it != v.end() && !pf::ComponentFields::Read(*it, *dst)) return false;
    }
  } else {
    return false;
  }
  out = r;
  return true;
}

bool GridLayoutGroupAdaptConfig::ReadCorner(pf::GridLayoutGroup::Corner& out, const nlohmann::json& v) {
  // The list holds names without numbers, so its order has to follow the enumerators; the same
  // goes for the lists below.
  return pf::EnumNames({"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"})(out, v);
}

bool GridLayoutGroupAdaptConfig::ReadAxis(pf::GridLayoutGroup::Axis& out, const nlohmann::json& v) {
  return pf::EnumNames({"Horizontal", "Vertical"})(out, v);
}

bool GridLayoutGroupAdaptConfig::ReadAlignment(pf::TextAnchor& out, const nlohmann::json& v) {
  return pf::EnumNames({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                        "LowerLeft", "LowerCenter", "LowerRight"})(out, v);
}

bool GridLayoutGroupAdaptConfig::ReadConstraint(pf::GridLayoutGroup::Constraint& out, const nlohmann::json& v) {
  return pf::EnumNames({"Flexible", "FixedColumnCount", "FixedRowCount"})(out, v);
}

}  // namespace hm
