/*
 * Pins down the lookups, tables, colours, asset keys and host settings of GameDef, with one colour
 * check each for two MapColor entries. Most lookups are driven by tables of input and expected
 * sprite, with rows on both sides of each bound. The host test is the only one that changes shared
 * settings, and it puts the defaults back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/definition/GameDef.h"
#include "foundation/definition/MapColor.h"

namespace hm {
namespace {

// Rows sit at and just under the stage bounds, because a bound belongs to the upper stage. NaN and
// negative infinity check that unusual doubles still yield a sprite.
TEST(GameDefTest, TroopMoraleBoundsAreBelow) {
  const std::pair<double, const char*> cases[] = {
      {-5, "team14"},    {0, "team14"},  {19.999, "team14"}, {20, "team15"},
      {39.5, "team15"},  {40, "team16"}, {60, "team17"},     {79.99, "team17"},
      {80, "team12"},    {1e9, "team12"},
      {std::numeric_limits<double>::quiet_NaN(), "team12"},
      {-std::numeric_limits<double>::infinity(), "team14"},
  };
  // The streamed value names the failing row, since all rows share this one line.
  for (const auto& [morale, sprite] : cases) EXPECT_EQ(GameDef::GetTroopMorale(morale), sprite) << morale;
}

// Checks the first and last valid statuses, 0 and 14, and their outer neighbours, -1 and 15. The
// smallest int guards the negative check.
TEST(GameDefTest, TroopStateTableAndOutside) {
  const std::pair<int, const char*> cases[] = {
      {-1, "mainface_57"}, {0, "mainface_55"}, {1, "team10"},  {3, "team22"},
      {6, "mainface_57"},  {9, "team15"},      {12, "mainface_57"}, {13, "team5"},
      {14, "team6"},       {15, "mainface_57"}, {std::numeric_limits<int>::min(), "mainface_57"},
  };
  for (const auto& [status, sprite] : cases) EXPECT_EQ(GameDef::GetTroopState(status), sprite) << status;
}

// The bounds are tested from both sides: 999 and 1024 fall back, while 1000 and 1023 read the
// first and last table entries. Code 0 checks that an index without the 1000 offset is not
// accepted.
TEST(GameDefTest, OperateImageTableAndOutside) {
  const std::pair<int, const char*> cases[] = {
      {999, "uiform21"},  {1000, "uiform19"}, {1001, "uiform21"}, {1004, "uiform59"},
      {1009, "icon_monster_01"}, {1018, "uiform_reserach"}, {1022, "uiform_trade"},
      {1023, "uiform_craft"}, {1024, "uiform21"}, {0, "uiform21"}, {-1000, "uiform21"},
  };
  for (const auto& [code, sprite] : cases) EXPECT_EQ(GameDef::GetOperateImage(code), sprite) << code;
}

// Only 3 and 4 have a colour to themselves; the other rows show that both ends are open.
TEST(GameDefTest, HeroRarity) {
  const std::pair<int, const char*> cases[] = {
      {-3, "green"}, {0, "green"}, {2, "green"}, {3, "blue"}, {4, "purple"}, {5, "gold"}, {99, "gold"}};
  for (const auto& [rarity, sprite] : cases) EXPECT_EQ(GameDef::GetHeroRarity(rarity), sprite) << rarity;
}

TEST(GameDefTest, TroopTypeIcons) {
  // Type 0 is no element code and still gives the earth icon, as 7 does below.
  EXPECT_EQ(GameDef::GetTroopType(0, 1), "icon_earth_1");
  EXPECT_EQ(GameDef::GetTroopType(1, 3), "icon_water_3");
  EXPECT_EQ(GameDef::GetTroopType(2, 0), "icon_fire_0");
  EXPECT_EQ(GameDef::GetTroopType(3, 12), "icon_wind_12");
  EXPECT_EQ(GameDef::GetTroopType(4, -1), "icon_earth_-1");
  EXPECT_EQ(GameDef::GetTroopType(7, 2), "icon_earth_2");

  // The pairs "S" and "s", and later "SS", show that the match is exact and case-sensitive.
  EXPECT_EQ(GameDef::GetTroopType1(1, "S"), "icon_water_2");
  EXPECT_EQ(GameDef::GetTroopType1(1, "s"), "icon_water_1");
  EXPECT_EQ(GameDef::GetTroopType1(2, "S"), "icon_fire_2");
  EXPECT_EQ(GameDef::GetTroopType1(3, ""), "icon_wind_1");
  EXPECT_EQ(GameDef::GetTroopType1(9, "S"), "icon_earth_2");
  EXPECT_EQ(GameDef::GetTroopType1(0, "SS"), "icon_earth_1");
}

TEST(GameDefTest, ElementCycle) {
  EXPECT_EQ(GameDef::ElementRelationShip[0], (std::array<int, 2>{0, 0}));
  // Each element counters the next in water > fire > air > earth > water, and is countered back.
  for (int e = 1; e <= 4; ++e) {
    // For e = 1, beats is 2, and entry 2 names 1 as the element that counters it. The check fails
    // if only one half of a pair is edited.
    int beats = GameDef::ElementRelationShip[e][0];
    EXPECT_EQ(GameDef::ElementRelationShip[beats][1], e) << e;
  }
  // The loop would also accept a consistent cycle in the opposite direction, so these two lines
  // fix which way it runs.
  EXPECT_EQ(GameDef::ElementRelationShip[GameDef::ElementWater][0], GameDef::ElementFire);
  EXPECT_EQ(GameDef::ElementRelationShip[GameDef::ElementFire][0], GameDef::ElementAir);
  EXPECT_EQ(GameDef::ElementCode("earth"), 4);
  EXPECT_EQ(GameDef::ElementCode("air"), 3);
  // Words are matched by case, so a capital letter gives no value rather than a code.
  EXPECT_FALSE(GameDef::ElementCode("Water").has_value());
  EXPECT_FALSE(GameDef::ElementCode("").has_value());
}

TEST(GameDefTest, StatusTables) {
  EXPECT_FLOAT_EQ(GameDef::Interval[3], 10.f);
  EXPECT_FLOAT_EQ(GameDef::Interval[6], 30.f);
  EXPECT_FLOAT_EQ(GameDef::Interval[14], 2.f);
  // First and last entries of the 13 descriptions, so a dropped or inserted row in between shows
  // up at index 12.
  EXPECT_EQ(GameDef::StatusDes[0], "待命");
  EXPECT_EQ(GameDef::StatusDes[12], "讨伐");
  EXPECT_EQ(GameDef::BuildingName().at(105), "桥");
  // Code 8 lies in the gap between 7 and 101; count checks that without adding or throwing.
  EXPECT_EQ(GameDef::BuildingName().count(8), 0u);
}

// Dividing by 255.f keeps the expected value in float, like the helper. The alpha checks cover a
// given 0 and 0.3 and the default of 1.
TEST(GameDefTest, ColoursAreChannelsOver255) {
  EXPECT_FLOAT_EQ(GameDef::SelfColor.g, 239 / 255.f);
  EXPECT_FLOAT_EQ(GameDef::RegionEmptyColor.a, 0.f);
  EXPECT_FLOAT_EQ(GameDef::Region3DEnemyColor.g, 37 / 255.f);
  EXPECT_FLOAT_EQ(GameDef::Region3DEnemyColor.a, 0.3f);
  EXPECT_FLOAT_EQ(MapColor::SelfColor.r, 120 / 255.f);
  EXPECT_FLOAT_EQ(MapColor::EnemyCamp.a, 1.f);
}

// Picks keys whose text cannot be guessed from the constant, such as the lead_001 file, along with
// a template and a bare name.
TEST(GameDefTest, AssetKeysCarryFolderNameAndExtension) {
  EXPECT_EQ(GameDef::ClickMainCitySound, "Assets/Art/Sound/UI/Sound_PlayerBuild_PlayerCity01.wav");
  EXPECT_EQ(GameDef::FX_WorldMap_DrawSmoke,
            "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_DrawSmoke.prefab");
  EXPECT_EQ(GameDef::FX_WorldMap_Tutorial_Tiled_Select,
            "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_lead_001.prefab");
  EXPECT_EQ(GameDef::field2_wall_B_lv,
            "Assets/Art/Environment/Common/main_map/Prefabs/field2_wall_B_lv{0}.prefab");
  EXPECT_EQ(GameDef::P_P_Earth01,
            "Assets/Art/Character/WorldMap/Pet/P_Earth01_Lod/Prefabs/P_P_Earth01_Lod.prefab");
  EXPECT_EQ(GameDef::Fx_WorldMap_PaTa_Buff,
            "Assets/Art/Environment/Common/Pata_map/Prefabs/object/map_pata_resources_06.prefab");
  EXPECT_EQ(GameDef::FX_WorldMap_Occupy_02_City, "FX_WorldMap_Occupy_02_City");
}

TEST(GameDefTest, HostsAreSettingsAndRequireTls) {
  // Runs before any host is set here, so it checks that the built-in defaults use https.
  EXPECT_EQ(GameDef::ConfigURL().rfind("https://", 0), 0u);
  EXPECT_EQ(GameDef::AUTH_HTTP_URL().rfind("https://", 0), 0u);

  const std::pair<const char*, bool> cases[] = {
      {"https://config.example.net:6984", true},
      {"https://accounts.example.net", true},
      {"http://127.0.0.1:5984", true},
      {"http://localhost:8080", true},
      {"http://[::1]:8080", true},
      {"http://config.example.net:5984", false},
      {"http://127.0.0.1.example.net", false},
      {"ftp://127.0.0.1", false},
      {"https://", false},
      {"https://host/path", false},
      {"https://user@host", false},
      {"https://host:", false},
      {"https://host:99999", false},
      {"https://host:80a", false},
      {"https://ho st", false},
      {"config.example.net", false},
      // Plain http takes the web request rule: loopback written as 127.x.y.z, localhost or [::1].
      {"http://127.999", false},
      {"http://127.1:5984", false},
      {"http://127.0.0.256", false},
      {"http://127.0.0.01:5984", false},
      {"http://127..0.1", false},
      {"http://127.0.0.1.", false},
      {"http://2130706433", false},
      {"http://[::ffff:127.0.0.1]:8080", false},
      {"http://127.1.2.3:80", true},
  };
  for (const auto& [base, ok] : cases) {
    // Each row starts from a known good host, so the check below can tell a refused value that was
    // kept out from one left by an earlier row.
    ASSERT_TRUE(GameDef::SetConfigHost("https://before.example.net"));
    EXPECT_EQ(GameDef::SetConfigHost(base), ok) << base;
    // An accepted base is stored unchanged, and a refused one leaves the previous host in place.
    EXPECT_EQ(GameDef::ConfigHost(), ok ? std::string(base) : "https://before.example.net") << base;
  }
  // Fixed hosts let the full addresses be compared, placeholders included, which shows that the
  // builders leave {0} and {1} for the caller.
  ASSERT_TRUE(GameDef::SetConfigHost("http://127.0.0.1:5984"));
  EXPECT_EQ(GameDef::ConfigURL(), "http://127.0.0.1:5984/yx_config_tech_2/_design/{0}/_view/{1}");
  ASSERT_TRUE(GameDef::SetAccountHost("https://accounts.example.net"));
  EXPECT_EQ(GameDef::AUTH_HTTP_URL(), "https://accounts.example.net/auth/{0}");
  EXPECT_EQ(GameDef::SERVERTAG_HTTP_URL(), "https://accounts.example.net/server_tag");
  EXPECT_EQ(GameDef::VersionCheck(), "https://accounts.example.net/check");
  // Restores the process-wide settings, so later tests and repeated runs start from the defaults.
  GameDef::SetConfigHost(GameDef::kDefaultConfigHost);
  GameDef::SetAccountHost(GameDef::kDefaultAccountHost);
}

}  // namespace
}  // namespace hm
