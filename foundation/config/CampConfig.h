/*
 * Describes a camp row of the "avatar" table, mostly texts for names, icons and backgrounds, and
 * passes each field to a visitor after the base id.
 */
#pragma once
// A camp (faction), keyed by camp id.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct CampConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"avatar", "camp"};

  std::string FactionMainCity{};
  std::string FactionName{};
  std::string FactionNormalIcon{};
  std::string FactionFlag{};
  std::string UIPlayerBackgroundRoute{};
  std::string UIBuildingBackgroundRoute{};
  std::string FactionGuardName{};
  std::string FactionNameBrief{};
  // Null reads as an empty list, but one element that is not an integer fails the row.
  std::vector<int32_t> FactionMainCityLevel{};
  std::string FactionColor{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    // Member names match exactly, capitals included; a misspelt one raises no error and leaves the
    // field empty.
    v("FactionMainCity", FactionMainCity);
    v("FactionName", FactionName);
    v("FactionNormalIcon", FactionNormalIcon);
    v("FactionFlag", FactionFlag);
    v("UIPlayerBackgroundRoute", UIPlayerBackgroundRoute);
    v("UIBuildingBackgroundRoute", UIBuildingBackgroundRoute);
    v("FactionGuardName", FactionGuardName);
    v("FactionNameBrief", FactionNameBrief);
    v("FactionMainCityLevel", FactionMainCityLevel);
    v("FactionColor", FactionColor);
  }
};

}  // namespace hm
