/*
 * Checks how GameScene turns the camera's distance and a table of rows into detail levels,
 * visibility predicates and view sizes. A CameraWorld supplies the table and the camera;
 * GetStepLess looks up a level by distance and key, and the predicates read theirs at the current
 * camera distance. Levels are cached inside the scene singleton, so a reloaded table shows only
 * for lookups not yet cached or after Dispose. The city-area predicate also depends on a stored
 * preference, which the tests delete around their use. The remaining cases cover hex-cell
 * arithmetic and the conversion of extreme floats to whole cells.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "platform/framework/Prefs.h"
#include "worldmap/camera/tests/CameraWorld.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm::test {
namespace {

// One row over (-60, 20] with every predicate key at `level`.
std::string RowAt(int level) {
  // The level goes in without quotes, so the table holds numbers. The column called "1" is
  // separate from the row key "1".
  return pf::Cat(R"({"rows": [{"key": "1", "value": {"camera": [20, -60], "mapground": )", level, R"(, "1": )", level,
                 R"(, "team": )", level, R"(, "mountainshowtype": )", level, R"(, "areaLine": )", level,
                 R"(, "controlArea": )", level, R"(, "mapIconScale": )", level, R"(, "switcheffective": )", level,
                 "}}]}");
}

TEST(GameSceneTest, DetailLevelsAreCachedPerWholeDistanceAndKey) {
  // Both rows cover 12 and the first one in the table wins, giving 1. At 10 only the second row
  // fits, because a row's lower bound is exclusive.
  CameraWorld w(R"({"rows": [{"key": "1", "value": {"camera": [20, 10], "mapground": 1, "team": 1}},
                             {"key": "2", "value": {"camera": [20, 0], "mapground": 2, "tiles": 3}}]})");
  auto scene = GameScene::Instance();
  EXPECT_EQ(scene->GetStepLess(12.9f, "mapground"), 1);
  EXPECT_EQ(scene->GetStepLess(12.0f, "mapground"), 1);
  ASSERT_EQ(scene->steplessdic.size(), 1u) << "12.9 and 12.0 share the whole distance 12";
  EXPECT_EQ(scene->steplessdic.at(12).size(), 1u);
  // Floored first: 10.5 is 10, which the first row leaves out (camera[1] < 10).
  EXPECT_EQ(scene->GetStepLess(10.5f, "mapground"), 2);
  EXPECT_EQ(scene->GetStepLess(-0.5f, "mapground"), 0) << "floor -1 lies below every row";
  EXPECT_EQ(scene->GetStepLess(20.9f, "mapground"), 1);

  // A cached level stays while the scene lives, whatever the table says later.
  w.Reload(R"({"rows": [{"key": "1", "value": {"camera": [20, 10], "mapground": 5}}]})");
  EXPECT_EQ(scene->GetStepLess(12.5f, "mapground"), 1);
  scene->Dispose();
  EXPECT_EQ(GameScene::Instance()->GetStepLess(12.5f, "mapground"), 5);
}

TEST(GameSceneTest, MissesGiveZeroAndCacheNothing) {
  // At 12 the first row covers the distance but has no team, and the lookup does not go on to the
  // 4 in the second row: the first covering row decides.
  CameraWorld w(R"({"rows": [{"key": "1", "value": {"camera": [20, 10], "mapground": 1}},
                             {"key": "2", "value": {"camera": [20, 0], "team": 4}}]})");
  auto scene = GameScene::Instance();
  struct Case {
    float distance;
    const char* key;
  };
  const Case cases[] = {
      {50, "mapground"},                                       // no row covers it
      {12, "team"},                                            // the covering row lacks the key
      {std::numeric_limits<float>::quiet_NaN(), "mapground"},  //
      {std::numeric_limits<float>::infinity(), "mapground"},   //
      {-std::numeric_limits<float>::infinity(), "mapground"},  //
      {3e9f, "mapground"},                                     // floor outside the int range
      {-3e9f, "mapground"},
  };
  // Casting NaN, an infinity or a value beyond the int range to int is undefined in C++, so these
  // must be turned away before the cast. They must also leave no cache entry.
  for (const Case& c : cases) {
    EXPECT_EQ(scene->GetStepLess(c.distance, c.key), 0) << c.distance << " " << c.key;
    EXPECT_TRUE(scene->steplessdic.empty()) << c.distance << " " << c.key;
  }
  // Nothing was cached for the missing key: the next lookup reads the table again.
  w.Reload(R"({"rows": [{"key": "1", "value": {"camera": [20, 10], "team": 7}}]})");
  EXPECT_EQ(scene->GetStepLess(12, "team"), 7);
}

TEST(GameSceneTest, PredicatesReadTheirKeysAtTheCameraDistance) {
  // An absent preference counts as "show"; a leftover 0 would turn the last column false at levels
  // 1 to 4.
  pf::Prefs::DeleteKey("campareakey");
  // showTileGround, showTileModel, showMountain3D, showMountain2D, cityAreaLine, cityAreaMesh,
  // showControlArea, mapIconScale, isInEmptyType, showCItyArea
  const std::array<std::array<bool, 10>, 5> expected = {{
      {true, false, false, false, false, false, false, false, true, true},  // level 0
      {true, true, false, true, true, false, true, false, false, true},     // level 1
      {false, true, true, true, true, false, true, true, false, true},      // level 2
      {false, true, true, true, true, false, true, true, false, true},      // level 3
      {false, true, true, true, true, true, true, true, false, true},       // level 4
  }};
  for (int level = 0; level < 5; ++level) {
    CameraWorld w(RowAt(level));
    // -30 lies inside the row's range of (-60, 20], so each predicate sees the level under test.
    w.SetView(-30);
    auto s = GameScene::Instance();
    const std::array<bool, 10> got = {s->showTileGround(),  s->showTileModel(), s->showMountain3D(),
                                      s->showMountain2D(),  s->cityAreaLine(),  s->cityAreaMesh(),
                                      s->showControlArea(), s->mapIconScale(),  s->isInEmptyType(),
                                      s->showCItyArea()};
    EXPECT_EQ(got, expected[level]) << "level " << level;
  }
  // At a distance without a row every level is 0.
  CameraWorld w(RowAt(3));
  // Below the row's open end at -60, so the table's level 3 does not apply and the predicates
  // answer as at level 0.
  w.SetView(-70);
  EXPECT_TRUE(GameScene::Instance()->showTileGround());
  EXPECT_FALSE(GameScene::Instance()->showTileModel());
}

// At level 1 only an absent preference or exactly 1 shows the area; 0 and 2 both hide it. At level
// 0 it shows even with the preference at 0.
TEST(GameSceneTest, CityAreaFollowsTheLocalPreference) {
  struct Case {
    int level;
    int preference;  // -1: absent
    bool expected;
  };
  const Case cases[] = {{1, -1, true}, {1, 1, true}, {1, 0, false}, {1, 2, false}, {0, 0, true}};
  for (const Case& c : cases) {
    CameraWorld w(RowAt(c.level));
    w.SetView(-30);
    // Preferences outlast a CameraWorld, so each case starts from a deleted key.
    pf::Prefs::DeleteKey("campareakey");
    if (c.preference >= 0) pf::Prefs::SetInt("campareakey", c.preference);
    EXPECT_EQ(GameScene::Instance()->showCItyArea(), c.expected) << c.level << " " << c.preference;
  }
  pf::Prefs::DeleteKey("campareakey");
}

TEST(GameSceneTest, ClientViewRoundsHalvesToEvenWithinItsBounds) {
  struct Case {
    double radius;
    int view;
  };
  // Rounding halves up would turn 10.5 into 11 and 24.5 into 25. The result is held between 10 and
  // 40, so 45 gives 40 and 0.2 gives 10.
  const Case cases[] = {{10.5, 10}, {11.5, 12}, {24.5, 24}, {25.5, 26}, {45, 40}, {40.4, 40}, {3, 10}, {0.2, 10}};
  for (const Case& c : cases) EXPECT_EQ(GameScene::RoundClientView(c.radius), c.view) << c.radius;
}

TEST(GameSceneTest, ClientViewFromTheCameraCorners) {
  CameraWorld w;
  w.SetView(-30);
  auto scene = GameScene::Instance();
  const int view = scene->GetClientView();
  EXPECT_GE(view, GameScene::kMinClientView);
  EXPECT_LE(view, GameScene::kMaxClientView);
  // The 3 is taken off unconditionally, so a failed client view of -1 becomes -4 below. Callers
  // cannot test the server view against -1.
  EXPECT_EQ(scene->GetServerView(), view - 3);

  // A farther camera sees more cells.
  w.SetView(-60);
  EXPECT_GT(scene->GetClientView(), view);

  // A camera at x <= 0.
  for (float x : {0.0f, -20.0f}) {
    pf::Vec3 p = w.camera->Position();
    p.x = x;
    w.camera->SetPosition(p);
    EXPECT_EQ(scene->GetClientView(), -1) << x;
    EXPECT_EQ(scene->GetServerView(), -4) << x;
  }
  // A corner that is not finite.
  w.camera->SetPosition({100, 30, std::numeric_limits<float>::quiet_NaN()});
  EXPECT_EQ(scene->GetClientView(), -1);
  w.camera->SetPosition({100, 30, std::numeric_limits<float>::infinity()});
  EXPECT_EQ(scene->GetClientView(), -1);
}

TEST(GameSceneTest, CubeCoordinatesAndTheDistanceToTheViewCentre) {
  struct Case {
    std::array<int, 2> offset;
    std::array<int, 3> cube;
  };
  // The values fit x = column - floor(row / 2), y = row, z = -x - y. For [0, -3], floor(-1.5) is
  // -2, so x is 2; truncating towards zero would give 1 and break negative rows.
  const Case cases[] = {{{5, 3}, {4, 3, -7}}, {{0, -3}, {2, -3, 1}}, {{0, 0}, {0, 0, 0}}, {{7, 4}, {5, 4, -9}}};
  for (const Case& c : cases) {
    EXPECT_EQ(Ground::Calc2to3(c.offset[0], c.offset[1]), c.cube);
    EXPECT_EQ(Ground::Calc3to2(c.cube[0], c.cube[1], c.cube[2]), c.offset);
  }

  RigOptions o;
  o.focus = {-1, 0, -1};  // the cell under it is [0, 0]
  CameraWorld w(kPlainRows, o);
  // The distances below are counted from this cell, so they mean nothing if the camera looks
  // elsewhere.
  ASSERT_EQ(w.camera->Camera2GroundTile(), (std::array<int, 2>{0, 0}));
  auto scene = GameScene::Instance();
  // The distance is the largest absolute cube coordinate: [5, 3] is (4, 3, -7), hence 7.
  EXPECT_EQ(scene->PosDistance2Center(5, 3), 7);
  EXPECT_EQ(scene->PosDistance2Center(0, 0), 0);
  EXPECT_EQ(scene->PosDistance2Center(0, 1), 1);
  EXPECT_EQ(scene->PosDistance2Center(-1, 1), 1);  // row 1 is shifted: (-1, 1) touches (0, 0)
  EXPECT_EQ(scene->PosDistance2Center(1, 1), 2);
}

TEST(GameSceneTest, TheFocusCellSaturatesInsteadOfOverflowing) {
  struct Case {
    float coordinate;
    int cell;
  };
  const Case cases[] = {{10.0f, 2},
                        {10.5f, 3},
                        {-4.9f, 0},
                        {-5.0f, -1},
                        {3e30f, std::numeric_limits<int>::max()},
                        {-3e30f, std::numeric_limits<int>::min()},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  // A cell is the coordinate over 5, rounded up: 10.5 / 5 = 2.1 gives 3 and -4.9 / 5 = -0.98 gives
  // 0. Results too large for an int stop at its limits, and NaN gives 0.
  for (const Case& c : cases) EXPECT_EQ(Ground::CeilCell(c.coordinate, 5.0f), c.cell) << c.coordinate;
}

}  // namespace
}  // namespace hm::test
