/*
 * Ties the members of a cell row to typed fields, the base row's members first. The field type
 * decides what the mapper lets through: a plain integer refuses null, an optional one takes it as
 * no value, and the JSON tree takes any shape. A single misfit refuses the row and leaves the
 * record at its defaults.
 */
#pragma once
// One kind of world-map cell or cell building.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"
#include "foundation/config/ConfigJson.h"

namespace hm {

struct TilesConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"buildings", "tiles"};

  std::string name{};
  // Plain integers such as this read 0 when the member is absent.
  int32_t type{};
  // Empty for an absent or null member, which keeps "not given" apart from a given 0. Test for a
  // value before use.
  std::optional<int32_t> level{};
  int32_t adminLevel{};
  // One inner array per entry, as in [[1,20],[2,5]].
  std::vector<std::vector<int32_t>> production{};
  std::optional<int32_t> power{};
  std::string SelectedVFXRoute{};
  std::vector<std::string> occupiedVFXRoute{};
  std::vector<std::string> model{};
  std::optional<int32_t> direction{};
  std::vector<int32_t> teams{};
  std::optional<int32_t> teamCount{};
  std::string pic{};
  std::string pic1{};
  std::string description{};
  std::vector<std::string> protectedeffect1{};
  std::vector<std::string> protectedeffect2{};
  // Optional does not mean lenient: 2147483648 is out of range and fails the row; it does not read
  // as no value.
  std::optional<int32_t> teamHp{};
  std::optional<int32_t> recoverSec{};
  std::optional<int32_t> discardSec{};
  std::optional<int32_t> guardTeamHP{};
  std::optional<int32_t> guardTeamCount{};
  std::vector<int32_t> guardTeams{};
  std::optional<int32_t> protectionSec{};
  std::vector<std::vector<int32_t>> occupyReward{};
  std::vector<std::vector<int32_t>> firstOccupyReward{};
  std::string mapicon{};
  std::string uiBg{};
  std::vector<int32_t> production_list{};
  std::vector<int32_t> attackType{};
  std::vector<int32_t> effects{};
  // Kept as a tree because its shape is not fixed; a null tree when absent.
  ConfigJson parameters{};
  std::string clickSound{};

  // A field left out here is never filled, and nothing reports it, since unknown JSON members are
  // ignored.
  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("type", type);
    v("level", level);
    v("adminLevel", adminLevel);
    v("production", production);
    v("power", power);
    v("SelectedVFXRoute", SelectedVFXRoute);
    v("occupiedVFXRoute", occupiedVFXRoute);
    v("model", model);
    v("direction", direction);
    v("teams", teams);
    v("teamCount", teamCount);
    v("pic", pic);
    v("pic1", pic1);
    v("description", description);
    v("protectedeffect1", protectedeffect1);
    v("protectedeffect2", protectedeffect2);
    v("teamHp", teamHp);
    v("recoverSec", recoverSec);
    v("discardSec", discardSec);
    v("guardTeamHP", guardTeamHP);
    v("guardTeamCount", guardTeamCount);
    v("guardTeams", guardTeams);
    v("protectionSec", protectionSec);
    v("occupyReward", occupyReward);
    v("firstOccupyReward", firstOccupyReward);
    v("mapicon", mapicon);
    v("uiBg", uiBg);
    v("production_list", production_list);
    v("attackType", attackType);
    v("effects", effects);
    v("parameters", parameters);
    v("clickSound", clickSound);
  }
};

}  // namespace hm
