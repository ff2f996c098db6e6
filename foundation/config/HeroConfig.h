/*
 * Describes a hero row to a visitor as pairs of JSON member name and field, which is how
 * MapConfigRow fills it from JSON. Unlike most row types here it has no ConfigBase, so the
 * Attribute and the id are its own. Members may be absent, and such fields keep the defaults given
 * below.
 */
#pragma once
// A hero row. A plain value record, copied when handed out; id 0 stands for "no such hero".
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct HeroConfig {
  static constexpr RefAttribute Attribute{"heroes", "heroes"};

  // Visited by this record itself, as there is no base Visit to do it; a default-built record
  // reads 0.
  int32_t id{};
  std::string name{};
  int32_t rarity{};
  std::string portrait{};
  int32_t camp{};
  std::string campIcon{};
  int32_t clazz{};
  int32_t tags{};
  std::string water{};
  std::string fire{};
  std::string air{};
  std::string earth{};
  int32_t activeSpellID{};
  int32_t passiveSpellID{};
  int32_t heroobtaindialogue{};
  int32_t entanglement{};
  // A whole JSON number fits these doubles, so 12 reads as 12.0; null is refused and fails the
  // row.
  double attackBase{};
  double attackGrowth{};
  double spellBase{};
  double spellGrowth{};
  double armorBase{};
  double armorGrowth{};
  double resistanceBase{};
  double resistanceGrowth{};
  double speedBase{};
  double speedGrowth{};
  std::string avatar{};
  std::string cutin{};
  std::string description{};
  std::string battleModel{};
  std::string sceneModel{};
  std::string sceneStoneModel{};
  std::string scenewalk{};
  std::string scenerun{};
  std::string sceneinjuryretreat{};
  // Single precision, and the range is checked: 1e300 is a valid double but fails the row here.
  float OccupiedActPlayTime{};
  std::string model{};
  std::string scene{};
  std::vector<double> portraitHead{};

  // The names must equal the JSON members exactly, case included. A mismatch raises no error,
  // because unknown members are ignored and the field just stays at its default.
  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("name", name);
    v("rarity", rarity);
    v("portrait", portrait);
    v("camp", camp);
    v("campIcon", campIcon);
    v("clazz", clazz);
    v("tags", tags);
    v("water", water);
    v("fire", fire);
    v("air", air);
    v("earth", earth);
    v("activeSpellID", activeSpellID);
    v("passiveSpellID", passiveSpellID);
    v("heroobtaindialogue", heroobtaindialogue);
    v("entanglement", entanglement);
    v("attackBase", attackBase);
    v("attackGrowth", attackGrowth);
    v("spellBase", spellBase);
    v("spellGrowth", spellGrowth);
    v("armorBase", armorBase);
    v("armorGrowth", armorGrowth);
    v("resistanceBase", resistanceBase);
    v("resistanceGrowth", resistanceGrowth);
    v("speedBase", speedBase);
    v("speedGrowth", speedGrowth);
    v("avatar", avatar);
    v("cutin", cutin);
    v("description", description);
    v("battleModel", battleModel);
    v("sceneModel", sceneModel);
    v("sceneStoneModel", sceneStoneModel);
    v("scenewalk", scenewalk);
    v("scenerun", scenerun);
    v("sceneinjuryretreat", sceneinjuryretreat);
    v("OccupiedActPlayTime", OccupiedActPlayTime);
    v("model", model);
    v("scene", scene);
    v("portraitHead", portraitHead);
  }
};

}  // namespace hm
