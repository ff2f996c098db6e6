/*
 * Shows monsters through the entity component with in-memory templates and checks how MonsterLogic
 * reacts to camera levels, selection events, hiding and unusable records. The fixture registers a
 * wolf whose Animator sits on a child node and sets the level to 2, so a test that wants another
 * first state sets it before ShowMonster. ShowMonster puts entity 500 on the map, and Select fires
 * an event by guid, which the monster answers by starting or ending its ring entity. Listener
 * counts taken before a show serve as the baseline for what a show adds and a hide removes.
 */
#include "worldmap/cells/MonsterLogic.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/BuildData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/MonsterData.h"
#include "platform/engine/Animator.h"
#include "worldmap/cells/tests/MapEntityFixture.h"

namespace hm::test {
namespace {

constexpr const char* kWolf = "Assets/Monster/Wolf.prefab";
constexpr const char* kStone = "Assets/Monster/Stone.prefab";  // no animator
// Selection events carry this guid, not the entity id 500, so a monster has to be matched through
// its record.
constexpr int64_t kGuid = 77;
const pf::Vec3 kAt{4, 0, 6};

class MonsterLogicTest : public MapEntityFixture {
 protected:
  MonsterLogicTest() {
    templates->RegisterTemplate(kWolf, [] {
      pf::Node* root = pf::Node::Create("Wolf");
      pf::Node::Create("Model", root)->AddComponent<pf::Animator>();
      return root;
    });
    Level(MonsterLogic::kLevelKey, 2);
  }

  MonsterLogic* ShowMonster(const char* asset = kWolf) {
    auto data = std::make_shared<MonsterData>(500, kGuid, 1, 3, Monster{}, kAt, pf::Quat::Euler(0, 90, 0));
    Show<MonsterLogic>(asset, data, EntityGroup::Monster);
    return entity->GetEntity<MonsterLogic>(500);
  }
  void Select(int64_t guid) { event->FireNow(this, SelectMapTroop::Create(guid)); }
  std::string Ring() const { return std::string(GameDef::FX_WorldMap_Checked_01); }
};

TEST_F(MonsterLogicTest, IconLevelParksTheMonsterAndTheModelLevelBringsItBackWithoutANewShow) {
  // Replaces the fixture's level 2 before the show, so the very first pose is already the parked
  // one.
  Level(MonsterLogic::kLevelKey, 1);
  MonsterLogic* monster = ShowMonster();
  ASSERT_NE(monster, nullptr);
  EXPECT_TRUE(monster->node()->activeSelf());
  // Parking moves the monster 100 units down and leaves its node active, so coming back needs a
  // new position and no second load.
  EXPECT_EQ(monster->transform()->localPosition(), pf::Vec3(0, -100, 0));
  ChangeLevel(MonsterLogic::kLevelKey, 2);
  EXPECT_EQ(monster->transform()->localPosition(), kAt);
  EXPECT_TRUE(monster->SoftShow);
  EXPECT_EQ(templates->Count(kWolf), 1);
  // Level 3 parks it again: of the levels 1, 2 and 3 tried here, 2 alone keeps the model at its
  // place.
  ChangeLevel(MonsterLogic::kLevelKey, 3);
  EXPECT_EQ(monster->transform()->localPosition(), pf::Vec3(0, -100, 0));
}

TEST_F(MonsterLogicTest, ShowStandsOnTheGroundTurnedAsTheRecordSays) {
  Level(MonsterLogic::kLevelKey, 0);  // icon level: only the rotation is left to read
  MonsterLogic* monster = ShowMonster();
  // Compared as an angle with a small tolerance, because quaternion components built from Euler
  // angles carry rounding.
  EXPECT_TRUE(pf::Quat::Angle(monster->transform()->rotation(), pf::Quat::Euler(0, 90, 0)) < 0.01f);
}

TEST_F(MonsterLogicTest, SelectionRingFollowsTheMonsterUntilAnotherGuidIsSelected) {
  MonsterLogic* monster = ShowMonster();
  Select(kGuid);
  // The second selection of the same guid must find the ring already there; starting another would
  // lose the id needed to end the first.
  Select(kGuid);
  EXPECT_EQ(templates->Count(Ring()), 1) << "one ring while one is shown";
  const int ring = monster->m_selecteffect;
  // The ring gets an id below zero, which keeps it apart from positive record ids such as 500,
  // while 0 in the field means that there is no ring.
  EXPECT_LT(ring, 0);
  // The ring's id is known as soon as the selection is handled, but its entity is looked up after
  // some frames, once it has loaded.
  Frames();
  auto* effect = entity->GetEntity<EffectLogic>(ring);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Group()->Name(), "Effect");
  EXPECT_FLOAT_EQ(effect->m_data->Lifetime(), -1.0f);
  monster->transform()->SetPosition({20, 0, 30});
  Frames(1);
  EXPECT_EQ(effect->transform()->position(), pf::Vec3(20, 0, 30));
  // 100 steps of 0.1 make 10 seconds; with a lifetime of -1 the ring must still be there, and it
  // must still follow afterwards.
  world.Run(100, 0.1f);
  EXPECT_TRUE(entity->HasEntity(ring)) << "no lifetime: only its owner ends it";
  monster->transform()->SetPosition({21, 0, 30});
  Frames(1);
  EXPECT_EQ(effect->transform()->position(), pf::Vec3(21, 0, 30));
  // No shown monster has this guid, so the event acts purely as a deselection for the one that has
  // the ring.
  Select(kGuid + 1);
  EXPECT_FALSE(entity->HasEntity(ring));
  EXPECT_EQ(monster->m_selecteffect, 0);
}

TEST_F(MonsterLogicTest, HideEndsTheRingAndEveryListener) {
  // Other objects may listen to the same events, so the checks compare with these counts and not
  // with zero.
  const size_t troop = Listeners(SelectMapTroop::EventId);
  const size_t distance = Listeners(CameraDistanceArgs::EventId);
  MonsterLogic* monster = ShowMonster();
  EXPECT_EQ(Listeners(SelectMapTroop::EventId), troop + 1);
  Select(kGuid);
  Frames();
  const int ring = monster->m_selecteffect;
  ASSERT_TRUE(entity->HasEntity(ring));
  // Hidden while still selected: no deselection event comes, so the hide itself has to end the
  // ring.
  entity->HideEntity(500);
  EXPECT_FALSE(entity->HasEntity(ring));
  EXPECT_EQ(Listeners(SelectMapTroop::EventId), troop);
  EXPECT_EQ(Listeners(CameraDistanceArgs::EventId), distance);
}

TEST_F(MonsterLogicTest, RecordOfAnotherTypeOrNoneStopsTheShow) {
  const size_t troop = Listeners(SelectMapTroop::EventId);
  LogCapture log;
  // A well-formed record of the wrong type: the entity is created, but its logic must refuse the
  // data and keep a null record.
  auto build = std::make_shared<BuildData>(501, pf::Vec3{1, 0, 1}, 3, 0, 0, "x", BuildTid::Tower, std::nullopt, "");
  Show<MonsterLogic>(kWolf, build, EntityGroup::Monster);
  auto* wrong = entity->GetEntity<MonsterLogic>(501);
  ASSERT_NE(wrong, nullptr);
  EXPECT_EQ(wrong->Data(), nullptr);
  EXPECT_EQ(log.Count("Entity data is invalid."), 1);
  // Calls the component directly with an empty payload, the case in which there is no record at
  // all; the log count then rises from 1 to 2.
  entity->ShowEntity(502, pf::EntityLogicType::Of<MonsterLogic>(), kStone, "Monster", 0, std::any{});
  Frames();
  auto* none = entity->GetEntity<MonsterLogic>(502);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Data(), nullptr);
  EXPECT_EQ(log.Count("Entity data is invalid."), 2);
  EXPECT_EQ(Listeners(SelectMapTroop::EventId), troop) << "the show stopped before listening";
}

TEST_F(MonsterLogicTest, AnimatorControlAndNothingWithoutAnAnimator) {
  MonsterLogic* monster = ShowMonster();
  pf::Animator* animator = monster->animator.Get();
  ASSERT_NE(animator, nullptr);
  // SetRun and SetIdle each write both flags, so one of the two is on at a time; a call that wrote
  // just its own flag would leave both set.
  monster->SetRun();
  EXPECT_TRUE(animator->GetBool("run"));
  EXPECT_FALSE(animator->GetBool("idle"));
  monster->SetIdle();
  EXPECT_FALSE(animator->GetBool("run"));
  EXPECT_TRUE(animator->GetBool("idle"));
  monster->SetAttack();
  EXPECT_TRUE(animator->IsTriggerSet("att2"));
  entity->HideEntity(500);
  auto plain = std::make_shared<MonsterData>(503, kGuid, 1, 3, Monster{}, kAt, pf::Quat::identity());
  Show<MonsterLogic>(kStone, plain, EntityGroup::Monster);
  MonsterLogic* stone = entity->GetEntity<MonsterLogic>(503);
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(stone->animator.Get(), nullptr);
  // Nothing to assert here: with a null animator the three calls have to return without touching
  // it.
  stone->SetRun();
  stone->SetIdle();
  stone->SetAttack();
}

}  // namespace
}  // namespace hm::test
