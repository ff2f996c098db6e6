/*
 * Describes a building row, with its links to other ids, costs and display data, and hands each
 * field to a visitor under its JSON member name.
 */
#pragma once
// A building that a player raises on an owned cell.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct BuildingsConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"buildings", "buildings"};

  std::string name{};
  std::vector<int32_t> prevIDs{};
  std::vector<int32_t> prevBuildings{};
  // Empty when the member is null or missing, which keeps "no next building" apart from id 0.
  std::optional<int32_t> nextBuilding{};
  // Inner lists hold 32-bit integers, so ConfigRowReader fails the row on 1.5 here but accepts it
  // in functionoffset.
  std::vector<std::vector<int32_t>> costs{};
  int32_t buildType{};
  std::string modelPath{};
  std::vector<int32_t> offset{};
  std::string linkView{};
  int32_t buildingLevel{};
  int32_t functionshow{};
  std::vector<std::vector<double>> functionoffset{};
  std::string functionname{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("prevIDs", prevIDs);
    v("prevBuildings", prevBuildings);
    v("nextBuilding", nextBuilding);
    v("costs", costs);
    v("buildType", buildType);
    v("modelPath", modelPath);
    v("offset", offset);
    v("linkView", linkView);
    v("buildingLevel", buildingLevel);
    v("functionshow", functionshow);
    v("functionoffset", functionoffset);
    v("functionname", functionname);
  }
};

}  // namespace hm
