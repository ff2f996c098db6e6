/*
 * Checks the sample content on disk against the classes that use it: the season scene's ground
 * levels and mask, and the mountain range prefab with its piece prefab. The fixture points the
 * shared content store at "content" and registers the component types before anything is read,
 * then puts the old roots back. Each test loads its nodes from the content, hands them to a
 * MountainWorld and looks at what the running logic makes of them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/World.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "worldmap/cells/tests/MountainWorld.h"
#include "worldmap/model/GroundLink.h"
#include "worldmap/model/tests/MapFixture.h"
#include "worldmap/scene/GameScene.h"

namespace hm::test {
namespace {

// The sample content through the shared store (restored at the end).
class MountainContentTest : public ::testing::Test {
 protected:
  // The initializer copies the roots before the body replaces them; the store is shared by the
  // whole process, so later tests depend on getting them back.
  MountainContentTest() : saved(pf::ContentStore::Shared().Roots()) {
    pf::ContentStore::Shared().SetRoots({"content"});
    pf::EngineTypes::Register();
    GroundLink::RegisterType();
    RangeData::RegisterType();
    MountainLink::RegisterType();
  }
  ~MountainContentTest() override { pf::ContentStore::Shared().SetRoots(saved); }
  std::vector<std::filesystem::path> saved;
};

TEST_F(MountainContentTest, TheSeasonSceneCarriesThreeGroundLevelsAndTheMask) {
  MountainWorld w;
  std::ifstream in("content/Assets/GameMain/Scenes/SeasonScene.morva");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a missing or malformed file gives a discarded value, which is not an
  // object, so the next assertion fails instead of the parser throwing.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_TRUE(doc.is_object());
  std::unique_ptr<pf::Node> templ;
  for (const nlohmann::json& r : doc["roots"])
    if (r.value("name", "") == "GroundLink") templ = pf::PrefabLoader::FromJson(r, "SeasonScene");
  ASSERT_TRUE(templ);
  pf::Node* node = pf::Instantiate(*templ);
  w.Frames(1);
  GameScene::Instance()->FindSceneObjects();
  GroundLink* link = GameScene::Instance()->m_GroundLink.Get();
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->m_GroundTile.size(), 3u);
  EXPECT_EQ(link->m_mesh.size(), 3u);

  // The mask's thirds: red, green, blue along X.
  EXPECT_EQ(GameScene::Instance()->Geti32Ground(0, 0), 0);
  EXPECT_EQ(GameScene::Instance()->Geti32Ground(500, 0), 1);
  EXPECT_EQ(GameScene::Instance()->Geti32Ground(1000, 3), 2);

  link->SetGroundActive(1, true);
  // The switch of levels runs over several frames; the tiles and the blend value are final once
  // the timer is gone.
  EXPECT_TRUE(w.StepUntil([&] { return !link->m_timer; }));
  EXPECT_FALSE(link->m_GroundTile[0]->activeSelf());
  EXPECT_TRUE(link->m_GroundTile[1]->activeSelf());
  EXPECT_TRUE(link->m_GroundTile[2]->activeSelf());  // the last level stays with the second-to-last
  ASSERT_EQ(link->m_mesh.at(1).size(), 1u);
  EXPECT_NEAR(link->m_mesh.at(1)[0]->sharedMaterial()->GetFloat("_AlphaBlend"), 1, 1e-4f);
  pf::Destroy(node);
  w.Frames(1);
}

TEST_F(MountainContentTest, TheSampleRangeShowsItsPieces) {
  MountainWorld w;
  // -5 lies in row 1, from 10 down to -10, where ranges stand at full size; at the 3D level this
  // range would be scaled to zero.
  w.Zoom(-5);
  std::unique_ptr<pf::Node> range = pf::PrefabLoader::Load(Ground::mountainRangePath);
  std::unique_ptr<pf::Node> piece = pf::PrefabLoader::Load(MountainRangeLogic::kMeshAsset);
  ASSERT_TRUE(range);
  ASSERT_TRUE(piece);
  const RangeData* data = range->GetComponent<RangeData>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->materials.size(), 2u);
  EXPECT_FALSE(data->mWidths.empty());
  // These take the place of the world's in-memory templates under the same paths. The lambdas
  // refer to range and piece and copy them at load time, so both must stay alive until the show is
  // done.
  w.loader->RegisterTemplate(std::string(Ground::mountainRangePath), [&] { return pf::Instantiate(*range); });
  w.loader->RegisterTemplate(MountainRangeLogic::kMeshAsset, [&] { return pf::Instantiate(*piece); });

  LogRecorder log;
  std::vector<MountainRangeNode> nodes;
  // Each step of (20, 0, 5) is about 20.6 long, so the five nodes span about 82 units, enough for
  // several pieces.
  for (int i = 0; i < 5; ++i) nodes.emplace_back(pf::Vec3(20.0f * i, 0, 5.0f * i), 3);
  MountainRangeLogic* shown = w.ShowRange(nodes);
  ASSERT_NE(shown, nullptr);
  ASSERT_GE(shown->m_meshobjs.size(), 2u);
  for (size_t k = 0; k < shown->m_meshobjs.size(); ++k) {
    MountainMeshLogic* p = w.Piece(shown, k);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->meshFilter.Get(), nullptr);
    // One second UV per vertex: five belong to the content's piece, while the in-memory mesh has
    // three, so this also tells which mesh was used.
    EXPECT_EQ(p->meshFilter->sharedMesh->uv2().size(), 5u);
    EXPECT_EQ(p->meshRenderer->sortingLayerName(), "Road");
  }
  EXPECT_EQ(log.Count(pf::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(pf::LogLevel::Error), 0);
}

}  // namespace
}  // namespace hm::test
