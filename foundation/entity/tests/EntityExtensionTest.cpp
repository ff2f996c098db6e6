/*
 * Checks how the show helpers turn a record into a load request and then a live entity with the
 * right template, group and priority. It also covers the client id counter, the soft hide and
 * parking of entities, and the animator's effect table. A show call returns its id at once while
 * the template is still loading, so the tests call Frames before they look at the logic. Tests
 * that expect fixed negative ids first set the static counter to 0.
 */
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "foundation/entity/AnimatorComponents.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/Entity.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/ParkedEntity.h"
#include "foundation/entity/TiledData.h"
#include "foundation/entity/tests/EntityFixture.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/framework/EntityGroup.h"

namespace hm::test {
namespace {

// Two distinct types, so a test can tell which of two competing show calls supplied the logic.
class Logic : public Entity {};
class OtherLogic : public Entity {};

using EntityExtensionTest = EntityFixture;

// Makes the smallest record a show call accepts; the position lets a test recognise which record
// was applied.
std::shared_ptr<EntityData> Record(int id, pf::Vec3 position = {}) {
  auto data = std::make_shared<EntityData>(id);
  data->SetPosition(position);
  return data;
}

TEST_F(EntityExtensionTest, ClientIdsCountDownFromMinusOneAndTheIdOverloadLeavesTheCounter) {
  EntityExtension::s_iSerialId = 0;
  EXPECT_EQ(EntityExtension::GenerateSerialId(entity), -1);
  EXPECT_EQ(EntityExtension::GenerateSerialId(entity), -2);
  // An id given by the caller comes back unchanged and uses up no step, so the next generated id
  // is -3 and not -4.
  EXPECT_EQ(EntityExtension::GenerateSerialId(entity, 7), 7);
  EXPECT_EQ(EntityExtension::GenerateSerialId(entity), -3);
}

TEST_F(EntityExtensionTest, ClientIdsStayNegativeAfterTheLastIntAndSkipHeldIds) {
  EntityExtension::s_iSerialId = 0;
  // No frames run after this call, so id -1 is held by a pending load for the rest of the test.
  EXPECT_EQ(EntityExtension::ShowEntity<Logic>(entity, "Assets/A.prefab", EntityGroup::Effect,
                                               Record(EntityExtension::GenerateSerialId(entity))),
            -1);
  // One step above the smallest int: the next id is INT_MIN, and a further step down would
  // overflow, so the counter has to start again.
  EntityExtension::s_iSerialId = INT_MIN + 1;
  EXPECT_EQ(EntityExtension::GenerateSerialId(entity), INT_MIN);
  LogCapture log;
  // -1 is still loading, so the counter goes on to -2.
  EXPECT_EQ(EntityExtension::GenerateSerialId(entity), -2);
  // One message for the restart, although the counter also had to step over a held id.
  EXPECT_EQ(log.Count("[EntityExtension.GenerateSerialId] Client ids ran out; counting again from -1."), 1);
}

TEST_F(EntityExtensionTest, ShowWithoutARecordGivesZeroAndOneWarning) {
  LogCapture log;
  // 0 stands for nothing shown; generated client ids are negative, so the two cannot be confused.
  EXPECT_EQ(EntityExtension::ShowEntity<Logic>(entity, "Assets/A.prefab", EntityGroup::Tiled, nullptr), 0);
  EXPECT_EQ(log.Count("Data is invalid."), 1);
  // The record is checked before anything is loaded.
  EXPECT_TRUE(loader->requests.empty());
}

TEST_F(EntityExtensionTest, ShowingAnIdTwiceReturnsItAndKeepsTheFirstRecord) {
  auto first = Record(5, {1, 2, 3});
  auto second = Record(5, {9, 9, 9});
  EXPECT_EQ(EntityExtension::ShowEntity<Logic>(entity, "Assets/A.prefab", EntityGroup::Castle, first), 5);
  // The second call comes while the first is still loading, with another logic type, asset and
  // record; it must return the id and change nothing.
  EXPECT_EQ(EntityExtension::ShowEntity<OtherLogic>(entity, "Assets/B.prefab", EntityGroup::Castle, second), 5);
  Frames();
  // The same again once the entity is live, since loading and loaded ids are both held.
  EXPECT_EQ(EntityExtension::ShowEntity<Logic>(entity, "Assets/A.prefab", EntityGroup::Castle, second), 5);
  Frames();
  // Three calls, one load.
  ASSERT_EQ(loader->requests.size(), 1u);
  auto* logic = dynamic_cast<Logic*>(EntityExtension::GetGameEntity(entity, 5));
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->Data(), first);
  // The pose comes from the first record, not from (9,9,9).
  EXPECT_EQ(logic->transform()->localPosition(), pf::Vec3(1, 2, 3));
}

// One row of the table below: the call under test and the asset, group and priority it should lead
// to. The name labels a failure.
struct ShowCase {
  const char* name;
  std::function<int(pf::EntityComponent*, int id)> show;
  std::string asset;
  std::string group;
  int priority;
};

TEST_F(EntityExtensionTest, ShowOperationsUseTheirTemplateGroupAndPriority) {
  // ShowBuild picks its template by the building type, so it needs a BuildData and not a plain
  // record.
  auto build = [](BuildTid tid, int id) {
    return std::make_shared<BuildData>(id, pf::Vec3{}, 1, 2, 3, "b", tid, std::nullopt, "");
  };
  const ShowCase cases[] = {
      {"tiled", [](auto* e, int id) { return EntityExtension::ShowTiledEntity<Logic>(e, Record(id)); },
       "Assets/GameMain/Entities/HexTile_Pasture.prefab", "Tiled", 0},
      {"neutral city", [](auto* e, int id) { return EntityExtension::ShowNeutralCityEntity<Logic>(e, Record(id)); },
       "Assets/GameMain/Entities/NeutralCity.prefab", "Castle", 0},
      {"tower", [&](auto* e, int id) { return EntityExtension::ShowBuild<Logic>(e, build(BuildTid::Tower, id)); },
       "Assets/GameMain/Entities/Temp_Tower_A.prefab", "Build", 0},
      {"city has no template", [&](auto* e, int id) { return EntityExtension::ShowBuild<Logic>(e, build(BuildTid::City, id)); },
       "Assets/GameMain/Entities/none.prefab", "Build", 0},
      {"occupy effect", [](auto* e, int id) { return EntityExtension::ShowOccupyEffect<Logic>(e, Record(id)); },
       "Assets/GameMain/Entities/AbilityBuffEffect_Blue.prefab", "Effect", 0},
      {"trial monster",
       [](auto* e, int id) { return EntityExtension::ShowTrialMonsterEntity<Logic>(e, "Assets/M.prefab", Record(id)); },
       "Assets/M.prefab", "Trial", 0},
      {"troop", [](auto* e, int id) { return EntityExtension::ShowTroopEntity<Logic>(e, Record(id)); },
       "Assets/GameMain/Entities/Heroes/TroopBase.prefab", "Troop", 0},
      {"troop hero",
       [](auto* e, int id) { return EntityExtension::ShowTroopHeroEntity<Logic>(e, "Assets/H.prefab", Record(id)); },
       "Assets/H.prefab", "Troop", 2},
      {"hero with logic", [](auto* e, int id) { return EntityExtension::ShowHeroEntity<Logic>(e, Record(id), "Ann"); },
       "Assets/GameMain/Entities/Heroes/Ann.prefab", "Heroes", 1},
      {"hero show model", [](auto* e, int id) { return EntityExtension::ShowHeroEntity(e, Record(id), "Ann"); },
       "Assets/GameMain/Entities/HeroShows/Ann.prefab", "Heroes", 1},
      {"element", [](auto* e, int id) { return EntityExtension::ShowElementEntity(e, Record(id), "Fox"); },
       "Assets/GameMain/Entities/PetShows/Fox.prefab", "Pet", 0},
  };
  int id = 100;
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so that the size check and index 0 refer to this row's request.
    loader->requests.clear();
    // Each row takes a new id, from 101 on; a held id would be returned without a load.
    ++id;
    EXPECT_EQ(c.show(entity, id), id);
    Frames();
    ASSERT_EQ(loader->requests.size(), 1u);
    EXPECT_EQ(loader->requests[0].asset, c.asset);
    EXPECT_EQ(loader->requests[0].priority, c.priority);
    // Looked up without a logic type, because the hero show model and the element are shown
    // without naming one.
    pf::EntityLogic* logic = entity->GetEntity(id);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->Group()->Name(), c.group);
  }
}

TEST_F(EntityExtensionTest, OnShowWithoutARecordKeepsTheTemplatePose) {
  LogCapture log;
  // Goes straight to the component and passes an int as user data, bypassing the record check of
  // the show helpers, so the logic itself must cope with it.
  entity->ShowEntity<Logic>(9, "Assets/A.prefab", "Tiled", 0, std::any(42));
  Frames();
  EXPECT_EQ(log.Count("Entity data is invalid."), 1);
  auto* logic = entity->GetEntity<Logic>(9);
  // The entity is still shown; it just has no record and stays at the template's position.
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->Data(), nullptr);
  EXPECT_EQ(logic->transform()->localPosition(), pf::Vec3::zero());
}

TEST_F(EntityExtensionTest, SoftHideParksTheObjectAndSoftShowBringsItBack) {
  EntityExtension::ShowEntity<Logic>(entity, "Assets/A.prefab", EntityGroup::Castle, Record(3, {4, 0, 5}));
  Frames();
  auto* logic = entity->GetEntity<Logic>(3);
  ASSERT_NE(logic, nullptr);
  EXPECT_TRUE(logic->SoftShow);
  // A soft hide moves the object 100 units down and leaves its node active, so the entity stays
  // registered and needs no new load.
  logic->SoftHideOrShow(false);
  EXPECT_FALSE(logic->SoftShow);
  EXPECT_EQ(logic->transform()->localPosition(), pf::Vec3(0, -100, 0));
  EXPECT_TRUE(logic->node()->activeSelf());
  logic->SoftHideOrShow(true);
  EXPECT_TRUE(logic->SoftShow);
  // The position is back at the record's (4,0,5), not left at the parking place.
  EXPECT_EQ(logic->transform()->localPosition(), pf::Vec3(4, 0, 5));
  EXPECT_TRUE(entity->HasEntity(3));
}

TEST_F(EntityExtensionTest, ParkedEntitiesStayActiveAwayWhenMadeInvisible) {
  // Both entities get the same record position, so the different results below come from the logic
  // type alone.
  EntityExtension::ShowEntity<ParkedEntity>(entity, "Assets/A.prefab", EntityGroup::Tiled, Record(4, {2, 0, 3}));
  EntityExtension::ShowEntity<Logic>(entity, "Assets/B.prefab", EntityGroup::Tiled, Record(5, {2, 0, 3}));
  Frames();
  auto* parked = entity->GetEntity<ParkedEntity>(4);
  auto* plain = entity->GetEntity<Logic>(5);
  ASSERT_NE(parked, nullptr);
  ASSERT_NE(plain, nullptr);
  parked->SetVisible(false);
  plain->SetVisible(false);
  EXPECT_TRUE(parked->node()->activeSelf());
  // A ParkedEntity is moved away where a plain entity has its node switched off.
  EXPECT_EQ(parked->transform()->localPosition(), pf::Vec3(0, -100, 0));
  EXPECT_FALSE(plain->node()->activeSelf());
  parked->SetVisible(true);
  EXPECT_TRUE(parked->Visible());
  // Becoming visible sets the flag but does not move the object back; its position has to be set
  // separately.
  EXPECT_EQ(parked->transform()->localPosition(), pf::Vec3(0, -100, 0));
}

TEST_F(EntityExtensionTest, CloudEffectGoesToBuildUnlessAGroupIsGiven) {
  EntityExtension::s_iSerialId = 0;
  pf::Node* parent = pf::Node::Create("Parent");
  EntityExtension::ShowCloudEff(parent->transform(), true);
  // The optional arguments are the group and the sorting delta, checked on the second effect
  // below.
  EntityExtension::ShowCloudEff(parent->transform(), false, EntityGroup::Effect, 4);
  Frames();
  ASSERT_EQ(loader->requests.size(), 2u);
  EXPECT_EQ(loader->requests[0].asset, "Assets/Art/VFX/Prefab/UI/FX_UI_kaichang_yun.prefab");
  // Ids follow the call order: the first cloud is -1, the second -2.
  auto* cloud = entity->GetEntity<EffectLogic>(-1);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->Group()->Name(), "Build");
  auto data = std::dynamic_pointer_cast<EffectData>(cloud->Data());
  ASSERT_NE(data, nullptr);
  // The helper sets this lifetime itself; the caller passes none.
  EXPECT_FLOAT_EQ(data->Lifetime(), 2.0f);
  EXPECT_EQ(data->T_parent(), parent->transform());
  EXPECT_TRUE(data->NeedBatch());
  auto* second = entity->GetEntity<EffectLogic>(-2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Group()->Name(), "Effect");
  EXPECT_EQ(std::dynamic_pointer_cast<EffectData>(second->Data())->DeltaSortingOrder(), 4);
}

TEST_F(EntityExtensionTest, AnimationEffectsShowOnlyNamesInTheTable) {
  EntityExtension::s_iSerialId = 0;
  pf::Node* model = pf::Node::Create("Model");
  auto* animator = model->AddComponent<AnimatorComponents>();
  animator->valuePairs["hit"] = AnimatorData{"Assets/Fx/Hit.prefab", model->transform(), 3, true};
  // Neither an unknown name nor hiding an effect that was never played may start a load.
  animator->PlayEffect("missing");
  animator->HideEffect("hit");
  Frames();
  EXPECT_TRUE(loader->requests.empty());
  animator->PlayEffect("hit");
  Frames();
  ASSERT_EQ(loader->requests.size(), 1u);
  EXPECT_EQ(loader->requests[0].asset, "Assets/Fx/Hit.prefab");
  // Still -1, so the two calls above used up no client id.
  auto* effect = entity->GetEntity<EffectLogic>(-1);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Group()->Name(), "Effect");
  auto data = std::dynamic_pointer_cast<EffectData>(effect->Data());
  // The duration in the table entry becomes the effect's lifetime, and its root becomes the parent
  // to follow.
  EXPECT_FLOAT_EQ(data->Lifetime(), 3.0f);
  EXPECT_EQ(data->T_parent(), model->transform());
}

TEST_F(EntityExtensionTest, AnimationEffectRootsFollowACopiedTemplate) {
  AnimatorComponents::RegisterType();  // its field list drives the copy
  pf::Node* model = pf::Node::Create("Model");
  pf::Node* hand = pf::Node::Create("Hand", model);
  auto* animator = model->AddComponent<AnimatorComponents>();
  animator->valuePairs["hit"] = AnimatorData{"Assets/Fx/Hit.prefab", hand->transform(), 1, false};
  // Root points at a child inside the template, which is what makes this copy worth checking.
  pf::Node* copy = pf::Instantiate(*model);
  const AnimatorData* copied = copy->GetComponent<AnimatorComponents>()->valuePairs.TryGetValue("hit");
  ASSERT_NE(copied, nullptr);
  // The link must lead to the copy's own Hand; otherwise effects of the copy would play on the
  // original model.
  EXPECT_EQ(copied->Root.Get(), copy->Find("Hand")->transform());
}

TEST_F(EntityExtensionTest, AnimationEffectTableLoadsFromAPrefab) {
  // Registered before parsing, so that the loader can find the component by its type name.
  AnimatorComponents::RegisterType();
  // The key "hit" appears twice on purpose, and Root is given as the name of a child node.
  const char* prefab = R"({"name": "Model", "children": [{"name": "Hand"}], "components": [
      {"type": "AnimatorComponents", "valuePairs": [
        {"key": "hit", "value": {"EffectPath": "Assets/Fx/Hit.prefab", "Root": "Hand", "Duration": 2, "NeedBatch": true}},
        {"key": "hit", "value": {"EffectPath": "Assets/Fx/Other.prefab"}}]}]})";
  std::unique_ptr<pf::Node> model = pf::PrefabLoader::Parse(prefab, "test");
  ASSERT_NE(model, nullptr);
  auto* animator = model->GetComponent<AnimatorComponents>();
  ASSERT_NE(animator, nullptr);
  const AnimatorData* hit = animator->valuePairs.TryGetValue("hit");
  ASSERT_NE(hit, nullptr);
  // The first entry wins: the duplicate neither adds a second one nor replaces the path with
  // Other.prefab.
  EXPECT_EQ(animator->valuePairs.Count(), 1);
  EXPECT_EQ(hit->EffectPath, "Assets/Fx/Hit.prefab");
  // The name "Hand" has been resolved to the transform of that child.
  EXPECT_EQ(hit->Root.Get(), model->Find("Hand")->transform());
  EXPECT_EQ(hit->Duration, 2);
  EXPECT_TRUE(hit->NeedBatch);
}

TEST(EntityGroupTest, EveryGroupIsNamedAfterItsMember) {
  EXPECT_EQ(EntityGroupName(EntityGroup::Tiled), "Tiled");
  EXPECT_EQ(EntityGroupName(EntityGroup::TroopPet), "TroopPet");
  EXPECT_EQ(EntityGroupName(EntityGroup::Terrain), "Terrain");
  // A value without a name gives an empty string instead of failing.
  EXPECT_EQ(EntityGroupName(static_cast<EntityGroup>(12)), "");
}

}  // namespace
}  // namespace hm::test
