/*
 * Pins down the rules of reading configuration from JSON literals: which value shapes a row
 * accepts, what absent members read as, and what a failure leaves behind. The row tests go through
 * MapConfigRow and so check the Visit lists as well as the mapper. The others cover the types with
 * readers of their own: StepLess, Parameter and MapDataConfigAsset.
 */
#include <gtest/gtest.h>

#include "foundation/config/BuffConfig.h"
#include "foundation/config/ConfigJson.h"
#include "foundation/config/HeroConfig.h"
#include "foundation/config/MapDataConfigAsset.h"
#include "foundation/config/Parameter.h"
#include "foundation/config/StepLess.h"
#include "foundation/config/TeamConfig.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/config/TrialMapConfig.h"

namespace hm {
namespace {

// Throws on malformed text, so a typing error in a literal shows up as an exception and not as a
// refused row.
ConfigJson J(const char* text) { return ConfigJson::parse(text); }

// One table entry: the label printed on a mismatch, the row's JSON and whether it should map.
struct RowCase {
  const char* name;
  const char* value;
  bool ok;
};

TEST(ConfigRowTest, TilesRowAcceptsOrFailsWholeRow) {
  // Covers both edges of the 32-bit range and one step past each. The huge unsigned value is
  // 2^64-1, which a careless cast to a signed type would turn into -1 and accept. Null is tried
  // against a plain integer, an optional one and a text, as only the first refuses it.
  const RowCase cases[] = {
      {"plain", R"({"id":7,"name":"Town","type":101,"level":3})", true},
      {"unknown member ignored", R"({"id":7,"comment":"x","Type":"not a field"})", true},
      {"int max", R"({"id":7,"type":2147483647})", true},
      {"int min", R"({"id":7,"type":-2147483648})", true},
      {"2^31 in int", R"({"id":7,"type":2147483648})", false},
      {"below int min", R"({"id":7,"type":-2147483649})", false},
      {"huge unsigned", R"({"id":7,"type":18446744073709551615})", false},
      {"text in int", R"({"id":7,"type":"101"})", false},
      {"float in int", R"({"id":7,"type":1.5})", false},
      {"null in plain int", R"({"id":7,"adminLevel":null})", false},
      {"bool in int", R"({"id":7,"type":true})", false},
      {"null optional int", R"({"id":7,"level":null})", true},
      {"text in optional int", R"({"id":7,"level":"3"})", false},
      {"2^31 in optional int", R"({"id":7,"teamHp":2147483648})", false},
      {"int in text", R"({"id":7,"name":5})", false},
      {"null text", R"({"id":7,"name":null})", true},
      {"object for array", R"({"id":7,"teams":{"a":1}})", false},
      {"text element in int array", R"({"id":7,"teams":[1,"2"]})", false},
      {"flat array for array of arrays", R"({"id":7,"production":[1,2]})", false},
      {"array of arrays", R"({"id":7,"production":[[1,20],[2,5]]})", true},
      {"int in text array", R"({"id":7,"model":["a",3]})", false},
      {"json value of any shape", R"({"id":7,"parameters":{"x":[1,"y"]}})", true},
      {"value not an object", R"([1,2])", false},
  };
  for (const auto& c : cases) {
    TilesConfig row;
    // Marks the record as used, so the failure branch can prove that the old content is wiped and
    // not merely left untouched.
    row.name = "stale";
    std::string error;
    EXPECT_EQ(MapConfigRow(J(c.value), row, error), c.ok) << c.name << " " << error;
    if (c.ok) {
      EXPECT_TRUE(error.empty()) << c.name;
    } else {
      EXPECT_FALSE(error.empty()) << c.name;
      // The JSON holds id 7 in nearly all failing cases, so 0 shows that members mapped before the
      // bad one are not kept either.
      EXPECT_EQ(row.id, 0) << c.name << ": a failed row is left at its defaults";
      EXPECT_TRUE(row.name.empty()) << c.name;
    }
  }
}

TEST(ConfigRowTest, FieldsKeepTheirValuesAndMissingOptionalsReadNoValue) {
  TilesConfig row;
  std::string error;
  ASSERT_TRUE(MapConfigRow(
      J(R"({"id":12,"name":"Mine","type":4,"adminLevel":2,"production":[[3,40]],
            "direction":90,"parameters":[5],"attackType":[0,8]})"),
      row, error))
      << error;
  EXPECT_EQ(row.id, 12);
  EXPECT_EQ(row.name, "Mine");
  EXPECT_EQ(row.adminLevel, 2);
  ASSERT_EQ(row.production.size(), 1u);
  EXPECT_EQ(row.production[0], (std::vector<int32_t>{3, 40}));
  // Comparing an optional with 90 also fails when it is empty, so no separate has_value check is
  // needed.
  EXPECT_EQ(row.direction, 90);
  // The row leaves level and teamHp out; they must be empty, not 0.
  EXPECT_FALSE(row.level.has_value());
  EXPECT_FALSE(row.teamHp.has_value());
  EXPECT_EQ(row.parameters[0], 5);
  EXPECT_TRUE(row.model.empty());
  EXPECT_TRUE(row.SelectedVFXRoute.empty());
}

TEST(ConfigRowTest, MemberNamesMatchExactlyIncludingCase) {
  TilesConfig row;
  std::string error;
  // Both spellings are present with different values. A mapper that ignored case could pick "a";
  // only the exact name may count.
  ASSERT_TRUE(MapConfigRow(J(R"({"id":1,"selectedVFXRoute":"a","SelectedVFXRoute":"b"})"), row,
                           error));
  EXPECT_EQ(row.SelectedVFXRoute, "b");
}

TEST(ConfigRowTest, TeamHeroesMapOntoRecordsAndKeepSpellsAsTrees) {
  TeamConfig team;
  std::string error;
  // The second hero has an unknown member and no spells, so this also shows that nested records
  // ignore extras and keep defaults just as top-level rows do.
  ASSERT_TRUE(MapConfigRow(
      J(R"({"id":3,"element":"fire","spells":[["a","b"]],
            "heroes":[{"id":101,"level":5,"spells":{"s":[1,2]}},{"id":102,"rank":2,"extra":0}]})"),
      team, error))
      << error;
  ASSERT_EQ(team.heroes.size(), 2u);
  EXPECT_EQ(team.heroes[0].id, 101);
  EXPECT_EQ(team.heroes[0].level, 5);
  // A hero's spells stay a JSON tree and are walked by member and index, while the team's own
  // spells below are typed nested vectors.
  EXPECT_EQ(team.heroes[0].spells["s"][1], 2);
  EXPECT_EQ(team.heroes[1].rank, 2);
  EXPECT_TRUE(team.heroes[1].spells.is_null());
  EXPECT_EQ(team.spells[0][1], "b");

  EXPECT_FALSE(MapConfigRow(J(R"({"id":3,"heroes":[{"id":"x"}]})"), team, error));
  // The message has to name the outer field, so that a bad hero can be traced to its place in the
  // row.
  EXPECT_NE(error.find("heroes"), std::string::npos) << error;
  EXPECT_FALSE(MapConfigRow(J(R"({"id":3,"heroes":[5]})"), team, error));
}

TEST(ConfigRowTest, HeroRowNumbersAndDefaults) {
  HeroConfig hero;
  std::string error;
  // Mixes whole and fractional numbers on purpose: 12 and the 1 in portraitHead have to widen to
  // double.
  ASSERT_TRUE(MapConfigRow(
      J(R"({"id":1001,"attackBase":12,"attackGrowth":1.25,"OccupiedActPlayTime":2.5,
            "portraitHead":[0.5,1]})"),
      hero, error))
      << error;
  EXPECT_EQ(hero.id, 1001);
  EXPECT_DOUBLE_EQ(hero.attackBase, 12.0);
  EXPECT_DOUBLE_EQ(hero.attackGrowth, 1.25);
  EXPECT_FLOAT_EQ(hero.OccupiedActPlayTime, 2.5f);
  EXPECT_EQ(hero.portraitHead, (std::vector<double>{0.5, 1.0}));
  // Doubles follow the plain integer rule: absent is fine, null is not.
  EXPECT_FALSE(MapConfigRow(J(R"({"id":1,"speedBase":null})"), hero, error));
  // 1e300 fits a double but lies far above the float limit of about 3.4e38, so it must be refused,
  // not stored as infinity.
  EXPECT_FALSE(MapConfigRow(J(R"({"id":1,"OccupiedActPlayTime":1e300})"), hero, error));
  EXPECT_EQ(HeroConfig{}.id, 0);
}

TEST(ConfigRowTest, BuffSpellIdIsOptional) {
  BuffConfig buff;
  std::string error;
  // Absent and 0 are different answers for spellId: the first row gives no value, the second a
  // value that is 0.
  ASSERT_TRUE(MapConfigRow(J(R"({"id":1,"name":"b"})"), buff, error));
  EXPECT_FALSE(buff.spellId.has_value());
  ASSERT_TRUE(MapConfigRow(J(R"({"id":1,"spellId":0})"), buff, error));
  EXPECT_EQ(buff.spellId, 0);
}

TEST(ConfigRowTest, TrialMapMissingConditionIsEmpty) {
  TrialMapConfig stage;
  std::string error;
  // The inner arrays differ in length, 3 and 1, so columns need not be equally long.
  ASSERT_TRUE(MapConfigRow(J(R"({"id":1,"data":[[1,2,3],[4]],"enterPoints":[0.5]})"), stage, error));
  EXPECT_TRUE(stage.need_gird_num.empty());
  EXPECT_EQ(stage.data[1].size(), 1u);
}

TEST(StepLessTest, BuildsBandAndIntegerMembersInOrder) {
  StepLess step;
  std::string error;
  // Five members go in and two levels come out: camera is an array, name a text and 0.5 no
  // integer, so those are passed over without an error.
  ASSERT_TRUE(StepLess::Build(
      "3", J(R"({"camera":[5000,3000],"mapground":1,"name":"far","minimap":2,"scale":0.5})"),
      step, error))
      << error;
  EXPECT_EQ(step.id, 3);
  EXPECT_EQ(step.camera, (std::array<int32_t, 2>{5000, 3000}));
  ASSERT_EQ(step.stepless.size(), 2u);
  // The first entry is the first integer member of the JSON, which holds only while parsing and
  // storage both keep member order.
  EXPECT_EQ(step.stepless.begin()->first, "mapground");
  EXPECT_EQ(step.Level("minimap"), 2);
  // A fallback other than 0 proves that the argument is returned and not a default-made entry.
  EXPECT_EQ(step.Level("absent", -7), -7);
}

TEST(StepLessTest, BadRowsFail) {
  // The first three cases break the key: no number, empty, and 2^31, one above the limit. The next
  // three break camera: too short, absent, and a text element. The last holds 2^32, which would
  // wrap to 0 if it were cut to 32 bits.
  const std::pair<const char*, const char*> cases[] = {
      {"x", R"({"camera":[1,0]})"},
      {"", R"({"camera":[1,0]})"},
      {"2147483648", R"({"camera":[1,0]})"},
      {"1", R"({"camera":[1]})"},
      {"1", R"({"mapground":1})"},
      {"1", R"({"camera":["a",0]})"},
      {"1", R"({"camera":[1,0],"mapground":4294967296})"},
  };
  for (const auto& [key, value] : cases) {
    StepLess step;
    std::string error;
    EXPECT_FALSE(StepLess::Build(key, J(value), step, error)) << key << " " << value;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ParameterTest, ReadersByShape) {
  // One JSON value with the answer of each reader, so a row shows where they differ: "5" as a text
  // is refused by Integer but read by the other three.
  struct Case {
    const char* json;
    std::optional<int32_t> integer;
    std::optional<int32_t> integerText;
    std::optional<double> number;
    int32_t parsed;  // ParseInt: 0 where the text is no 32-bit integer
  };
  // 2147483648 is too large for the integer readers yet fine for Number. ParseInt gives 0 for it,
  // as it does for 2.5, with no rounding.
  const Case cases[] = {
      {"5", 5, 5, 5.0, 5},
      {R"("5")", std::nullopt, 5, 5.0, 5},
      {R"(" 12 ")", std::nullopt, 12, 12.0, 12},
      {"-3", -3, -3, -3.0, -3},
      {"2.5", std::nullopt, std::nullopt, 2.5, 0},
      {R"("2.5")", std::nullopt, std::nullopt, 2.5, 0},
      {R"("abc")", std::nullopt, std::nullopt, std::nullopt, 0},
      {R"("")", std::nullopt, std::nullopt, std::nullopt, 0},
      {"2147483648", std::nullopt, std::nullopt, 2147483648.0, 0},
      {R"("2147483648")", std::nullopt, std::nullopt, 2147483648.0, 0},
      {"null", std::nullopt, std::nullopt, std::nullopt, 0},
      {"[1]", std::nullopt, std::nullopt, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    Parameter p{"", J(c.json)};
    EXPECT_EQ(p.Integer(), c.integer) << c.json;
    EXPECT_EQ(p.IntegerText(), c.integerText) << c.json;
    // Exact comparison works because 2.5 and the whole numbers used have exact double forms.
    EXPECT_EQ(p.Number(), c.number) << c.json;
    EXPECT_EQ(p.ParseInt(), c.parsed) << c.json;
  }
  // The elements are texts, so reading one takes Element first and then a reader that accepts
  // text. Index 2 is one past the end, and 7 is no array at all; both give null.
  Parameter stage{"", J(R"(["80","40"])")};
  EXPECT_EQ(Parameter::IntegerText(stage.Element(1)), 40);
  EXPECT_TRUE(stage.Element(2).is_null());
  EXPECT_TRUE((Parameter{"", J("7")}.Element(0).is_null()));
}

TEST(MapDataConfigAssetTest, ReadsPairListFirstKeyWins) {
  MapDataConfigAsset asset;
  std::string error;
  // Three pairs with key 2 twice: the map must end with two entries, and key 2 must hold the
  // earlier list.
  ASSERT_TRUE(MapDataConfigAsset::FromJson(
      J(R"({"StopConfig":[{"key":2,"value":[1.5,0,180]},{"key":2,"value":[9]},{"key":1,"value":[0]}]})"),
      asset, error))
      << error;
  // Checked before the lookup below, since operator[] on a map would add a missing key.
  ASSERT_EQ(asset.StopConfig.size(), 2u);
  EXPECT_EQ(asset.StopConfig[2], (std::vector<float>{1.5f, 0.f, 180.f}));
  EXPECT_FALSE(MapDataConfigAsset::FromJson(J(R"({"StopConfig":[{"key":"2","value":[1]}]})"),
                                            asset, error));
  // The same asset held two entries from the read above, so being empty shows that a failed read
  // clears old data.
  EXPECT_TRUE(asset.StopConfig.empty());
  EXPECT_TRUE(MapDataConfigAsset{}.StopConfig.empty());
}

}  // namespace
}  // namespace hm
