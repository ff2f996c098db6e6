/*
 * The tests drive MarchLine through its cycle: Spawn takes a line from the pool, SetPoints fills
 * it from an owner position and a route, AutoDawing starts the drawing, and Recycle gives the line
 * back. The last argument of SetPoints picks the shape: false gives a straight line from the last
 * route cell to the owner, true a line from the owner through the route cells. Rejected or empty
 * input is checked for what it leaves alone, above all the shared colour in lines.color. Line
 * textures and drawing objects come from the platform, so a World has to exist while the lines do.
 */
#include "worldmap/troops/MarchLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Texture2D.h"
#include "platform/lines/Line3D.h"
#include "platform/lines/LineManager.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm {
namespace {

using test::LogRecorder;

// Points are laid at this height whatever the y of the owner or of the cells, so the expected
// lists use it throughout.
constexpr float kH = MarchLine::kHeight;

void ExpectPoints(const std::vector<pf::Vec3>& got, const std::vector<pf::Vec3>& want) {
  // A failed size check leaves this helper at once, which keeps the loop from indexing past the
  // shorter list. The calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-4f) << "point " << i;
  }
}

class MarchLineTest : public ::testing::Test {
 protected:
  // LineManager is shared by the whole process, so what a test loaded into it is cleared before
  // the next one.
  ~MarchLineTest() override { pf::LineManager::Instance().Clear(); }

  // A detached cell at a world position.
  Tiled* Cell(pf::Vec3 position) {
    // Each cell is allocated by itself, so the pointers handed out stay valid when the vector
    // grows.
    cells_.push_back(std::make_unique<Tiled>());
    cells_.back()->position = position;
    return cells_.back().get();
  }

  // Declared first so that it exists before the pool creates its drawing objects and is destroyed
  // after them.
  pf::World world;
  MarchLine lines;
  std::vector<std::unique_ptr<Tiled>> cells_;
};

TEST_F(MarchLineTest, NewLinesAreTheRouteLineShape) {
  EXPECT_EQ(lines.linePool.size(), 3u);
  EXPECT_EQ(lines.color, pf::Color32(0, 255, 0, 255));
  EXPECT_EQ(lines.LineWidth, static_cast<float>(GameDef::LineWidth));
  for (const auto& line : lines.linePool) {
    EXPECT_EQ(line->name(), "3DLine");
    EXPECT_TRUE(line->points3.empty());
    EXPECT_EQ(line->lineWidth, 18.0f);
    EXPECT_EQ(line->lineType(), pf::LineType::Continuous);
    EXPECT_EQ(line->joins(), pf::Joins::None);
    EXPECT_EQ(line->color(), pf::Color32(0, 255, 0, 255));
    EXPECT_NE(line->drawingObject(), nullptr);
  }
}

TEST_F(MarchLineTest, StraightLineRunsFromTheTargetEveryFiveUnitsAndIsRebuiltInPlace) {
  // The straight line uses the last cell as its target; the first one lies off the line and would
  // show up in the points if it were used.
  MarchLine::Cells route = std::vector<Tiled*>{Cell({20, 0, 20}), Cell({0, 3, 0})};
  auto line = lines.Spawn();
  lines.SetPoints(line, {12, 0, 0}, route, pf::Color(0, 0, 1, 1), false);
  // The target is 12 units away: points at 0, 5 and 10, then the owner at 12, which closes the
  // line with a shorter piece.
  ExpectPoints(line->points3, {{0, kH, 0}, {5, kH, 0}, {10, kH, 0}, {12, kH, 0}});
  EXPECT_EQ(lines.color, pf::Color32(0, 0, 255, 255));

  // Next frame, one unit closer: the same storage, overwritten.
  const pf::Vec3* storage = line->points3.data();
  // An unchanged data pointer and capacity show that a line updated every frame does not allocate
  // again.
  const size_t capacity = line->points3.capacity();
  lines.SetPoints(line, {11, 0, 0}, route, pf::Color(0, 0, 1, 1), false);
  ExpectPoints(line->points3, {{0, kH, 0}, {5, kH, 0}, {10, kH, 0}, {11, kH, 0}});
  EXPECT_EQ(line->points3.data(), storage);
  EXPECT_EQ(line->points3.capacity(), capacity);
  // Fewer points: still in place, the rest removed.
  lines.SetPoints(line, {4, 0, 0}, route, pf::Color(0, 0, 1, 1), false);
  ExpectPoints(line->points3, {{0, kH, 0}, {4, kH, 0}});
  EXPECT_EQ(line->points3.data(), storage);
}

TEST_F(MarchLineTest, OwnerOnTheTarget) {
  MarchLine::Cells route = std::vector<Tiled*>{Cell({7, 0, 3})};
  auto line = lines.Spawn();
  // Without points: the target and the owner.
  lines.SetPoints(line, {7, 2, 3}, route, pf::Color(1, 0, 0, 1), false);
  ExpectPoints(line->points3, {{7, kH, 3}, {7, kH, 3}});
  // With points: the owner alone.
  lines.SetPoints(line, {17, 0, 3}, route, pf::Color(1, 0, 0, 1), false);
  // Ten units give points at 7, 12 and 17. The owner falls exactly on a step and is not added a
  // second time.
  ASSERT_EQ(line->points3.size(), 3u);
  lines.SetPoints(line, {7, 0, 3}, route, pf::Color(1, 0, 0, 1), false);
  ExpectPoints(line->points3, {{7, kH, 3}});
}

TEST_F(MarchLineTest, FullRouteRepeatsEachCellAndSkipsCellsCloserThanHalfACell) {
  auto g = test::Build(test::Blank(10, 10));
  Tiled* start = g->GetTiledByPos(2, 2);
  // Three neighbours in a row, from the map's own positions.
  const std::vector<Tiled*> cells{g->GetTiledByPos(3, 2), g->GetTiledByPos(3, 3), g->GetTiledByPos(3, 4)};
  auto on = [](const Tiled* t) { return pf::Vec3{t->position.x, kH, t->position.z}; };
  auto line = lines.Spawn();
  lines.SetPoints(line, start->position, MarchLine::Cells(cells), pf::Color(0, 1, 0, 1), true);
  // Each leg adds its own start and end, so an inner cell appears twice: three legs make six
  // points.
  ExpectPoints(line->points3, {on(start), on(cells[0]), on(cells[0]), on(cells[1]), on(cells[1]), on(cells[2])});

  // A cell 2 units from the previous point is skipped; the next leg starts from that point.
  MarchLine::Cells near = std::vector<Tiled*>{Cell({2, 0, 0}), Cell({10, 0, 0})};
  lines.SetPoints(line, {0, 0, 0}, near, pf::Color(0, 1, 0, 1), true);
  ExpectPoints(line->points3, {{0, kH, 0}, {5, kH, 0}, {10, kH, 0}});
}

TEST_F(MarchLineTest, MissingEmptyOrVanishedRoutesClearThePointsAndKeepTheColour) {
  auto line = lines.Spawn();
  MarchLine::Cells route = std::vector<Tiled*>{Cell({10, 0, 0})};
  lines.SetPoints(line, {0, 0, 0}, route, pf::Color(0, 0, 1, 1), true);
  ASSERT_FALSE(line->points3.empty());
  const pf::Color32 before = lines.color;

  std::unique_ptr<Tiled> gone = std::make_unique<Tiled>();
  // The reference is taken while the cell is alive and the cell is then destroyed, which leaves a
  // list with one entry and nothing behind it.
  MarchLine::CellRefs vanished = std::vector<pf::Ref<Tiled>>{pf::Ref<Tiled>(gone.get())};
  gone.reset();
  const struct {
    const char* name;
    std::function<void()> set;
  } cases[] = {
      {"empty", [&] { lines.SetPoints(line, {0, 0, 0}, MarchLine::Cells(std::vector<Tiled*>{}), pf::Color(1, 0, 0, 1), true); }},
      {"missing", [&] { lines.SetPoints(line, {0, 0, 0}, MarchLine::Cells(), pf::Color(1, 0, 0, 1), false); }},
      {"gone", [&] { lines.SetPoints(line, {0, 0, 0}, vanished, pf::Color(1, 0, 0, 1), false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a filled blue line and then asks for red, so both the clearing and
    // the untouched colour can be seen.
    lines.SetPoints(line, {0, 0, 0}, route, pf::Color(0, 0, 1, 1), true);
    c.set();
    EXPECT_TRUE(line->points3.empty());
    EXPECT_EQ(lines.color, before);
  }
}

TEST_F(MarchLineTest, TroopRouteRefsSkipCellsThatAreGone) {
  auto line = lines.Spawn();
  std::unique_ptr<Tiled> gone = std::make_unique<Tiled>();
  // Far off the x axis, so a point taken from this cell would be noticed.
  gone->position = {3, 0, 40};
  MarchLine::CellRefs route =
      std::vector<pf::Ref<Tiled>>{pf::Ref<Tiled>(Cell({5, 0, 0})), pf::Ref<Tiled>(gone.get()), pf::Ref<Tiled>(Cell({10, 0, 0}))};
  gone.reset();
  lines.SetPoints(line, {0, 0, 0}, route, pf::Color(0, 1, 0, 1), true);
  ExpectPoints(line->points3, {{0, kH, 0}, {5, kH, 0}, {5, kH, 0}, {10, kH, 0}});
  // The straight line takes the last cell that is still there.
  std::unique_ptr<Tiled> last = std::make_unique<Tiled>();
  last->position = {50, 0, 50};
  // The vanished cell is now the last entry, so the search for a target has to step back to {10,
  // 0, 0}. The owner at 20 then gives points at 10, 15 and 20.
  route->push_back(pf::Ref<Tiled>(last.get()));
  last.reset();
  lines.SetPoints(line, {20, 0, 0}, route, pf::Color(0, 1, 0, 1), false);
  ExpectPoints(line->points3, {{10, kH, 0}, {15, kH, 0}, {20, kH, 0}});
}

TEST_F(MarchLineTest, NonFinitePositionsLeaveTheLineUnchanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  auto line = lines.Spawn();
  MarchLine::Cells good = std::vector<Tiled*>{Cell({0, 0, 0})};
  // Owner and cell are spoiled in turn, in both shapes. 1e30 is finite but refused as well: at
  // steps of 5 units it would ask for about 2e29 points.
  const struct {
    pf::Vec3 owner;
    pf::Vec3 cell;
    bool type;
  } cases[] = {
      {{nan, 0, 0}, {0, 0, 0}, false}, {{0, 0, inf}, {0, 0, 0}, true}, {{12, 0, 0}, {nan, 0, 0}, false},
      {{12, 0, 0}, {0, 0, -inf}, true}, {{1e30f, 0, 0}, {0, 0, 0}, false}, {{0, 0, 0}, {1e30f, 0, 0}, true},
  };
  for (const auto& c : cases) {
    // Restores a known green line before each case, so the red asked for next would show if a
    // refused call still set the colour.
    lines.SetPoints(line, {12, 0, 0}, good, pf::Color(0, 1, 0, 1), false);
    const std::vector<pf::Vec3> before = line->points3;
    LogRecorder log;
    lines.SetPoints(line, c.owner, MarchLine::Cells(std::vector<Tiled*>{Cell(c.cell)}), pf::Color(1, 0, 0, 1), c.type);
    EXPECT_EQ(line->points3.size(), before.size());
    EXPECT_EQ(lines.color, pf::Color32(0, 255, 0, 255));
    EXPECT_EQ(log.Count(pf::LogLevel::Warning), 1);
  }
}

TEST_F(MarchLineTest, TwoToneSplitDimsTheRouteStartAndOutlivesRecolouring) {
  MarchLine::Cells route = std::vector<Tiled*>{Cell({5, 0, 0}), Cell({10, 0, 0}), Cell({15, 0, 0}), Cell({20, 0, 0})};
  const pf::Color32 c(10, 20, 30, 255);
  auto line = lines.Spawn();
  // The split is given in route cells but kept as a vertex index: two cells become 16. The dimmed
  // colour keeps red, green and blue and lowers alpha to 50.
  line->SetMidleColor(c, 2);
  EXPECT_EQ(line->m_midle, 16);
  EXPECT_EQ(line->m_midlecolor, pf::Color32(10, 20, 30, 50));
  // The full-route texture of the sample content.
  pf::ContentStore store;
  store.AddRoot("content");
  pf::LineManager& manager = pf::LineManager::Instance();
  ASSERT_TRUE(manager.LoadTextures(
      {"Assets/GameMain/Textures/Lines/RouteTarget.ptex", "Assets/GameMain/Textures/Lines/RouteFull.ptex"}, store));
  // Textures are stored in the order of the paths, so index 1 is RouteFull.
  line->texture = manager.m_textures[1];
  lines.SetPoints(line, {0, 0, 0}, route, pf::Color(c), true);
  lines.AutoDawing(line);
  EXPECT_TRUE(line->active());
  EXPECT_TRUE(line->isAutoDrawing());
  auto expectSplit = [&](pf::Color32 rest) {
    const std::vector<pf::Color32>& v = line->vertexColors();
    // Four cells 5 units apart make four legs of two points. Each of the 7 segments has four
    // vertices, hence 28, and vertex 16 is the first of the fifth segment.
    ASSERT_EQ(v.size(), 28u);  // 8 points, 7 segments
    for (size_t i = 0; i < v.size(); ++i)
      EXPECT_EQ(v[i], i <= 16 ? pf::Color32(10, 20, 30, 50) : rest) << "vertex " << i;
  };
  expectSplit(lines.color);
  EXPECT_EQ(line->texture, manager.m_textures[1]);
  // Recolouring replaces the colour after the split; the dimmed start must stay as it was set.
  line->SetColor(pf::Color32(200, 0, 0, 255));
  expectSplit(pf::Color32(200, 0, 0, 255));
  world.Step(0.02f);
  EXPECT_EQ(line->rebuildCount(), 1);
  expectSplit(pf::Color32(200, 0, 0, 255));
}

TEST_F(MarchLineTest, PoolDropsDestroyedLinesAndRefusesSecondRecycles) {
  // The top of the pool loses its drawing object with its scene.
  pf::Line3D* doomed = lines.linePool.back().get();
  pf::Destroy(doomed->drawingObject());
  world.Step(0.02f);
  auto fresh = lines.Spawn();
  EXPECT_NE(fresh.get(), doomed);
  EXPECT_FALSE(fresh->destroyed());
  // Three lines at first, less the destroyed one that was dropped and the one handed out.
  EXPECT_EQ(lines.linePool.size(), 1u);

  fresh->Draw3DAuto();
  lines.Recycle(fresh);
  EXPECT_FALSE(fresh->active());
  EXPECT_FALSE(fresh->isAutoDrawing());
  EXPECT_EQ(lines.linePool.size(), 2u);
  {
    LogRecorder log;
    // A line entered twice would later be handed to two owners. The repeat and the null are each
    // refused with a warning, and the pool keeps its size.
    lines.Recycle(fresh);
    lines.Recycle(nullptr);
    EXPECT_EQ(log.Count(pf::LogLevel::Warning), 2);
    EXPECT_EQ(lines.linePool.size(), 2u);
  }
  // Takes both lines left in the pool, so the next Spawn has to make one.
  auto a = lines.Spawn(), b = lines.Spawn();
  EXPECT_EQ(a, fresh);  // recycled lines come back first
  EXPECT_NE(a, b);
  // Once the pool is empty, new lines are made.
  auto c = lines.Spawn();
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(c->name(), "3DLine");
  EXPECT_TRUE(lines.linePool.empty());

  // A destroyed line is not taken back.
  pf::Destroy(c->drawingObject());
  world.Step(0.02f);
  LogRecorder log;
  lines.Recycle(c);
  EXPECT_EQ(log.Count(pf::LogLevel::Warning), 1);
  EXPECT_TRUE(lines.linePool.empty());
}

TEST_F(MarchLineTest, InstanceIsOne) { EXPECT_EQ(&MarchLine::Instance(), &MarchLine::Instance()); }

}  // namespace
}  // namespace hm
