// The battle result pop-up's least form, opened by the world-map scene from the sample prefab.
#include <gtest/gtest.h>

#include <string>

#include "foundation/entity/TroopData.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/UIGroup.h"
#include "screens/map/BattleResultUIForm.h"
#include "ui/link/GUILink.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

TEST(BattleResultUIFormTest, TheSceneOpensThePopupWithTheBattle) {
  SceneWorld w;
  BattleResultUIForm::RegisterType();
  // The sample prefab under the scene's extensionless asset name.
  w.services->GetComponent<pf::BaseComponent>()->GetAssetLoader().RegisterTemplate(
      GameScene::kBattleResultAsset, []() -> pf::Node* {
        auto t = pf::PrefabLoader::Load(std::string(GameScene::kBattleResultAsset) + ".prefab");
        return t ? pf::Instantiate(*t) : nullptr;
      });
  SceneWorld::Login(Json::parse(R"({"id": 5, "age": 30, "city_pos": [12, 14]})"));
  w.Init();
  w.SetView(kNear);
  ASSERT_TRUE(w.StepUntil([] { return TroopData::RealtimeSinceStartup() > 2.5f; }));

  // Side 1 without a camp: the pop-up opens with the record.
  const Json battle = Json::array({{10, 11}, 670, 1, 4242, {300, 7, 0, 0, 3}, {400, 8, 1, 0, 3}});
  w.events->FireNow(&w, NetworkEventArgs::Create(EventTag::battle, {battle}));
  ASSERT_TRUE(w.StepUntil([&] { return w.ui->HasUIForm(GameScene::kBattleResultAsset); }));
  auto* form = dynamic_cast<BattleResultUIForm*>(w.ui->GetUIForm(GameScene::kBattleResultAsset));
  ASSERT_NE(form, nullptr);
  EXPECT_NE(form->node()->GetComponent<GUILink>(), nullptr);
  EXPECT_EQ(w.FormsIn("Tips"), (std::vector<std::string>{GameScene::kBattleResultAsset}));
  ASSERT_TRUE(form->Result().has_value());
  const BattleResult& r = *form->Result();
  EXPECT_EQ(r.m_lBattleID, 4242);
  EXPECT_EQ(r.pos, (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(r.tileId, 670);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.troop_guid1, 300);
  EXPECT_EQ(r.troop_guid2, 400);  // the pop-up's copy keeps both sides
  EXPECT_EQ(r.hero_tid_2, 8);
  EXPECT_EQ(r.camp_1, 0);
  EXPECT_EQ(r.battle_count_2, 3);
}

}  // namespace
}  // namespace hm::test
