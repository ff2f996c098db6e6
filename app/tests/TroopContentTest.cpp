// The sample troop template as the client loads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartScene.h"
#include "foundation/entity/AssetUtility.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/LayerSettings.h"
#include "worldmap/troops/TroopLogic.h"
#include "worldmap/troops/TroopPetRotation.h"

namespace hm {
namespace {

TEST(TroopContentTest, TroopTemplateIsPickableAndKeepsTheDefaultPetPlacement) {
  std::vector<std::string> warnings;
  // The address of the list is the listener's key, and the same pointer removes it after the load.
  // Messages below Warning are ignored.
  pf::Log::AddListener(&warnings, [&](const std::string& m, const std::string&, pf::LogLevel l) {
    if (l >= pf::LogLevel::Warning) warnings.push_back(m);
  });
  StartScene::RegisterFormTypes();
  pf::ContentStore::Shared().SetRoots({"content"});
  // The layer names are loaded before the prefab, whose root is expected on the layer called
  // Player.
  ASSERT_TRUE(pf::LayerSettings::Load(StartScene::kLayerSettingsAsset));
  std::unique_ptr<pf::Node> troop = pf::PrefabLoader::Load(AssetUtility::GetHeroEntityAsset("TroopBase"));
  pf::Log::RemoveListener(&warnings);
  // The number is looked up before Reset clears the names, and is compared as a plain integer
  // afterwards.
  const int player = pf::Layers::NameToLayer("Player");
  pf::Layers::Reset();
  ASSERT_NE(troop, nullptr);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  // Without this, two equal negative numbers would satisfy the comparison on the next line.
  EXPECT_GE(player, 0);
  EXPECT_EQ(troop->layer(), player);
  ASSERT_NE(troop->GetComponent<pf::BoxCollider>(), nullptr);
  const TroopPetRotation* rows = troop->GetComponent<TroopPetRotation>();
  ASSERT_NE(rows, nullptr);
  // The component must be present but hold no rows, which is the default placement the test is
  // named for.
  EXPECT_TRUE(rows->RotationData.empty());
  pf::Node* hit = TroopLogic::FindChildInTransform(troop.get(), TroopLogic::kHitChild);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->parent(), troop.get()) << "a direct child, as the show looks it up";
}

}  // namespace
}  // namespace hm
