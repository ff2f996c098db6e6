/*
 * Checks line colouring, quad geometry, per-frame rebuilding, lifetime and texture loading against
 * a real World. Each test gets a fresh world from the fixture, while the LineManager is one
 * instance shared by them all. Tests of per-frame drawing advance the world themselves, because
 * the rebuild happens in its end-of-frame phase.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/assets/ContentStore.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/core/tests/VecExpect.h"
#include "platform/engine/Texture2D.h"
#include "platform/lines/Line3D.h"
#include "platform/lines/LineManager.h"

namespace pf {
namespace {

class Line3DTest : public ::testing::Test {
 protected:
  // The manager outlives each test, so its lines and textures are dropped here. The destructor
  // body runs before the world member is destroyed.
  ~Line3DTest() override { LineManager::Instance().Clear(); }
  World world;
};

TEST_F(Line3DTest, PerVertexColoursAreFourPerSegment) {
  auto line = Line3D::Create("3DLine", {{0, 0.15f, 0}, {5, 0.15f, 0}, {5, 0.15f, 5}}, 2.0f);
  EXPECT_EQ(line->segmentCount(), 2);
  EXPECT_EQ(line->vertexColors().size(), 8u);
  std::vector<Color32> colors(8);
  // A different red value per index makes a reordered or shifted copy fail the comparison.
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = Color32(static_cast<uint8_t>(i), 0, 0, 255);
  ASSERT_TRUE(line->SetVertexColors(colors));
  EXPECT_EQ(line->vertexColors(), colors);
  LogCapture log;
  // Two segments need 8 colours. The refused call must log one line and leave the earlier colours
  // as they were.
  EXPECT_FALSE(line->SetVertexColors(std::vector<Color32>(7)));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(line->vertexColors(), colors);
  line->SetColor(Color32(0, 255, 0, 255));
  EXPECT_EQ(line->vertexColors(), std::vector<Color32>(8, Color32(0, 255, 0, 255)));
  // Another point: one more segment, whose vertices take the line's colour.
  line->points3.push_back({0, 0.15f, 5});
  EXPECT_EQ(line->vertexColors().size(), 12u);
  EXPECT_EQ(line->vertexColors().back(), Color32(0, 255, 0, 255));
}

TEST_F(Line3DTest, TwoToneSplitHoldsForLaterColouringAndLaterPoints) {
  auto line = Line3D::Create("3DLine", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1.0f);
  const Color32 c(0, 255, 0, 255), dim(0, 255, 0, 50), red(255, 0, 0, 255);
  // m_midle is 0 * 8 = 0 and the comparison is inclusive, so vertex 0 still gets the middle
  // colour.
  line->SetMidleColor(c, 0);  // the first vertex only
  EXPECT_EQ(line->color(), c);
  EXPECT_EQ(line->vertexColors(), (std::vector<Color32>{dim, c, c, c, c, c, c, c}));
  // m_midle becomes 8, but two segments have vertices 0 to 7, so the whole line is dim for now.
  // Vertex 8 first exists once a third segment is added, and must come out dim while 9 to 15 take
  // the full colour.
  line->SetMidleColor(c, 1);  // vertices 0..8
  line->points3.push_back({3, 0, 0});
  line->points3.push_back({4, 0, 0});
  const std::vector<Color32>& v = line->vertexColors();
  ASSERT_EQ(v.size(), 16u);
  for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], i <= 8 ? dim : c) << "vertex " << i;
  line->SetColor(red);
  for (size_t i = 0; i < line->vertexColors().size(); ++i) EXPECT_EQ(line->vertexColors()[i], i <= 8 ? dim : red) << "vertex " << i;
  // The split is removed before the recolouring, so all 16 vertices turn red, the formerly dim
  // ones included.
  line->SetMidleColor(red, -1);  // no split
  EXPECT_EQ(line->vertexColors(), std::vector<Color32>(16, red));
}

TEST_F(Line3DTest, VerticesAreQuadsAcrossEachSegment) {
  // For the first segment, up x (4, 0, 0) normalizes to (0, 0, -1), and half the width is 1.
  // Vertex 0 is a - side, which puts it at z = 1, and vertex 1 is a + side, at z = -1. The
  // repeated last point makes the zero-length segment.
  auto line = Line3D::Create("l", {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}}, 2.0f);
  line->Draw();
  ASSERT_EQ(line->vertices().size(), 8u);
  // Along +x, half the width to either side in z.
  ExpectVec(line->vertices()[0], {0, 0, 1});
  ExpectVec(line->vertices()[1], {0, 0, -1});
  ExpectVec(line->vertices()[3], {4, 0, -1});
  // A zero-length segment collapses onto its point.
  for (int i = 4; i < 8; ++i) ExpectVec(line->vertices()[i], {4, 0, 0});
  // Five points form the pairs 0-1 and 2-3; the odd last point is left out.
  auto discrete = Line3D::Create("d", {{0, 0, 0}, {0, 0, 1}, {3, 0, 0}, {3, 0, 1}, {9, 9, 9}}, 1.0f, LineType::Discrete);
  EXPECT_EQ(discrete->segmentCount(), 2);
}

TEST_F(Line3DTest, DrawingEveryFrameRebuildsOnceAFrameAfterTheUpdates) {
  auto line = Line3D::Create("3DLine", {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}, 18.0f);
  line->Draw3DAuto();
  // StartAuto finds the line already listed, so it is neither counted nor rebuilt twice.
  line->Draw3DAuto();  // once is enough
  EXPECT_EQ(LineManager::Instance().autoCount(), 1);
  // A point moved during the updates shows in the frame's vertices.
  int seenAt = -1;
  PhaseHook mover = world.OnPhase(FramePhase::Update, [&] { line->points3[2] = {5, 0, 10}; });
  // Runs after the Update hook but before the end-of-frame rebuild, so in the third frame it still
  // sees the count of 2 left by the first two.
  PhaseHook reader = world.OnPhase(FramePhase::LateUpdate, [&] { seenAt = line->rebuildCount(); });
  world.Run(3, 0.02f);
  EXPECT_EQ(line->rebuildCount(), 3);
  EXPECT_EQ(seenAt, 2) << "not yet rebuilt in the frame's LateUpdate";
  // The last segment now runs from (5, 0, 0) to (5, 0, 10), so its side is +x times half of 18.
  // Vertex 7 is b + side: 5 + 9 = 14, at the moved z of 10.
  ExpectVec(line->vertices()[7], {14, 0, 10});
  line->StopDrawing3DAuto();
  // Two more frames must leave the count at 3, since the line is no longer listed.
  world.Run(2, 0.02f);
  EXPECT_EQ(line->rebuildCount(), 3);
}

TEST_F(Line3DTest, ALineGoesWithItsDrawingObject) {
  auto line = Line3D::Create("3DLine", {{0, 0, 0}, {1, 0, 0}}, 1.0f);
  ASSERT_NE(line->drawingObject(), nullptr);
  line->SetActive(false);
  EXPECT_FALSE(line->drawingObject()->activeSelf());
  line->Draw3DAuto();
  EXPECT_FALSE(line->destroyed());
  // Destroys the node directly, bypassing Line3D::Destroy, so the line has to notice through its
  // node reference. The test still holds the line, so its weak entry has not expired and it is the
  // destroyed() check that takes it out of the count.
  Destroy(line->drawingObject());  // as when its scene goes
  world.Step(0.02f);
  EXPECT_TRUE(line->destroyed());
  EXPECT_EQ(LineManager::Instance().autoCount(), 0);
  auto other = Line3D::Create("other", {}, 1.0f);
  // A second owner keeps the object alive after Destroy resets the caller's pointer, so its
  // destroyed state can still be read. The line has no points, which is allowed and gives no
  // segments.
  std::shared_ptr<Line3D> held = other;
  Line3D::Destroy(other);
  EXPECT_EQ(other, nullptr);
  EXPECT_TRUE(held->destroyed());
}

TEST_F(Line3DTest, TheManagerHoldsTheSampleRouteTextures) {
  ContentStore store;
  store.AddRoot("content");
  LineManager& m = LineManager::Instance();
  ASSERT_TRUE(m.LoadTextures({"Assets/GameMain/Textures/Lines/RouteTarget.ptex", "Assets/GameMain/Textures/Lines/RouteFull.ptex"},
                             store));
  ASSERT_EQ(m.m_textures.size(), 2u);
  // Different pixels show that the two keys did not end up with the same image.
  EXPECT_NE(m.m_textures[0]->GetPixels32(), m.m_textures[1]->GetPixels32());
  LogCapture log;
  // A new load replaces the list instead of adding to it: one entry remains, not three, and the
  // failed key holds its place as null.
  EXPECT_FALSE(m.LoadTextures({"Assets/GameMain/Textures/Lines/Missing.ptex"}, store));
  EXPECT_EQ(m.m_textures.size(), 1u);
  EXPECT_EQ(m.m_textures[0], nullptr);
}

}  // namespace
}  // namespace pf
