/*
 * Tests how a road entity turns a line of points into a ribbon mesh, and how a map records and
 * clears the roads it shows. The first test shows a RoadLogic from a RoadData and inspects the
 * mesh on its filter. The second drives a Ground through RefreashRoad and ClearRoad. Both let the
 * world run before looking, because showing an entity takes effect over later frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/entity/RoadData.h"
#include "platform/engine/MeshFilter.h"
#include "worldmap/cells/RoadLogic.h"
#include "worldmap/cells/tests/MountainWorld.h"
#include "worldmap/model/CurveGenerateManager.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm::test {
namespace {

using pf::Vec3;

TEST(RoadLogicTest, ShownRoadBuildsItsRibbonAndRebuildsOnRequest) {
  MountainWorld w;
  // The curve settings are static, so they are set before the road is shown and outlive the test
  // unless set again.
  CurveGenerateManager::SetCurveData(5, 1.5f, 20);
  w.loader->RegisterTemplate("Assets/Test/Road", [] { return pf::Node::Create("Road"); });
  EntityExtension::ShowEntity<RoadLogic>(
      w.entity, "Assets/Test/Road", EntityGroup::Tiled,
      std::make_shared<RoadData>(400, std::vector<Vec3>{Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10)}));
  w.Settle();
  auto* road = w.entity->GetEntity<RoadLogic>(400);
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->transform()->localPosition(), Vec3(0, 0.1f, 0));
  auto* filter = road->node()->GetComponent<pf::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_TRUE(filter->sharedMesh);
  EXPECT_EQ(filter->sharedMesh->name(), "RoadMesh");
  // Three points give two segments; 5 steps each plus the end point make 11 samples, and two
  // vertices per sample make 22.
  EXPECT_EQ(filter->sharedMesh->vertexCount(), 2 * (2 * 5 + 1));
  const pf::Mesh* built = filter->sharedMesh.get();
  road->ReBuildMesh();
  EXPECT_NE(filter->sharedMesh.get(), built);
  EXPECT_EQ(filter->sharedMesh->vertexCount(), 22);
  CurveGenerateManager::SetCurveData(1, 1, 20);
}

TEST(RoadLogicTest, GroundShowsNoRibbonFromTheWindowsRoadCells) {
  MountainWorld w;
  GeneratedMap m = Blank(8, 8);
  m.roads = {{3, {{9, 1, 1}, {10, 2, 2}}}};
  auto g = Build(m);
  ASSERT_TRUE(g);
  const int before = w.entity->EntityCount();
  g->RefreashRoad({9, 10});
  w.Frames(2);
  EXPECT_TRUE(g->_roadentity.empty());
  EXPECT_EQ(w.entity->EntityCount(), before);
  EXPECT_TRUE(w.entity->GetAllLoadingEntityIds().empty());

  // ClearRoad hides what it recorded that still exists (here: one gone already) and forgets it.
  w.loader->RegisterTemplate("Assets/Test/Road", [] { return pf::Node::Create("Road"); });
  auto shown = std::make_shared<RoadData>(401, std::vector<Vec3>{Vec3(0, 0, 0), Vec3(4, 0, 0)});
  EntityExtension::ShowEntity<RoadLogic>(w.entity, "Assets/Test/Road", EntityGroup::Tiled, shown);
  w.Settle();
  // Entity 401 is live while 402 was never shown, so the error count below proves that ClearRoad
  // tolerates an id with no entity.
  g->_roadentity = {{3, shown}, {4, std::make_shared<RoadData>(402, std::vector<Vec3>{})}};
  LogRecorder log;
  g->ClearRoad();
  EXPECT_TRUE(g->_roadentity.empty());
  EXPECT_FALSE(w.entity->HasEntity(401));
  EXPECT_EQ(log.Count(pf::LogLevel::Error), 0);
}

}  // namespace
}  // namespace hm::test
