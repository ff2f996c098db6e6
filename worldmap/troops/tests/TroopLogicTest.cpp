/*
 * Shows troops in a small test world, steps its frames and checks which states, models, effects
 * and events come out. A test builds the troop's JSON or record, lets Show create the entity, then
 * moves time on with Frames or SettleModels, or acts at once through ChangeState, Zoom and
 * FireNow. Model and effect ids carry much of the result: 0 means nothing is requested, a negative
 * id means an entity that is loading or shown. Models load after the troop's own show, so
 * SettleModels has to run before a model or its animator is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "worldmap/troops/TroopAlertState.h"
#include "worldmap/troops/TroopBattkeTieState.h"
#include "worldmap/troops/TroopBattleState.h"
#include "worldmap/troops/TroopCaptureState.h"
#include "worldmap/troops/TroopEscapeState.h"
#include "worldmap/troops/TroopHeroLogic.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopPetLogic.h"
#include "worldmap/troops/TroopSiegeState.h"
#include "worldmap/troops/TroopWalkState.h"
#include "worldmap/troops/tests/TroopWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

// Run-time names for the state types, so that a table row can hold the state it expects.
// TroopWorld::In needs the type itself at compile time.
enum class Expect { Idle, Walk, Escape, Siege, Battle, Tie, Alert, Capture };

// Turns the table value into the template argument of In. The switch has no default, so a compiler
// that warns about unhandled enumerators points here when one is added. The last return covers a
// value outside the enumeration.
bool InState(TroopLogic* t, Expect e) {
  switch (e) {
    case Expect::Idle:
      return TroopWorld::In<TroopIdleState>(t);
    case Expect::Walk:
      return TroopWorld::In<TroopWalkState>(t);
    case Expect::Escape:
      return TroopWorld::In<TroopEscapeState>(t);
    case Expect::Siege:
      return TroopWorld::In<TroopSiegeState>(t);
    case Expect::Battle:
      return TroopWorld::In<TroopBattleState>(t);
    case Expect::Tie:
      return TroopWorld::In<TroopBattkeTieState>(t);
    case Expect::Alert:
      return TroopWorld::In<TroopAlertState>(t);
    case Expect::Capture:
      return TroopWorld::In<TroopCaptureState>(t);
  }
  return false;
}

// Keeps the names from the history lines that begin with "SetTrigger " and drops the rest, such as
// "ResetTrigger idle". The prefix is 11 characters long, so "SetTrigger walk" gives "walk". Call
// order is kept, which lets a test compare whole sequences, and a null animator gives an empty
// list.
std::vector<std::string> Triggers(pf::Animator* a) {
  std::vector<std::string> out;
  if (a == nullptr) return out;
  for (const std::string& line : a->history()) {
    if (line.rfind("SetTrigger ", 0) == 0) out.push_back(line.substr(11));
  }
  return out;
}

// The status alone does not decide: 3 and 9 fall back to idle when the route is absent, and 6 and
// 99 stay idle although they have one.
TEST(TroopLogicTest, StatusAndRouteChooseTheStateOnTheNextFrame) {
  struct Case {
    const char* name;
    int status;
    std::optional<bool> route;  // none: no "route" key; false: JSON null; true: a route
    bool canMove;
    Expect state;
  } cases[] = {
      {"walk without route", 3, std::nullopt, false, Expect::Idle},
      {"walk with null route", 3, false, false, Expect::Idle},
      {"walk with route", 3, true, true, Expect::Walk},
      {"retreat with route", 13, true, true, Expect::Walk},
      {"escape with route", 9, true, true, Expect::Escape},
      {"escape without route", 9, std::nullopt, false, Expect::Idle},
      {"siege", 4, std::nullopt, false, Expect::Siege},
      {"battle", 14, std::nullopt, false, Expect::Battle},
      {"battle tie", 7, std::nullopt, false, Expect::Tie},
      {"defence tie", 8, std::nullopt, false, Expect::Tie},
      {"defend", 11, std::nullopt, false, Expect::Alert},
      {"occupy", 10, std::nullopt, false, Expect::Capture},
      {"farmer", 6, true, false, Expect::Idle},
      {"outside the table", 99, true, false, Expect::Idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TroopWorld w;
    // A missing route and a null route both ask TroopJson for a troop without one; the next line
    // then tells them apart. An empty optional does not compare equal to false, so just the rows
    // that hold false get the explicit null.
    Json j = TroopWorld::TroopJson(10, c.status, w.centre, c.route.value_or(false));
    if (c.route == false) j["route"] = nullptr;
    TroopLogic* t = w.Show(j);
    ASSERT_NE(t, nullptr);
    // CanMove is settled by the show itself, so it is read before any further frame; the state
    // needs the frames below.
    EXPECT_EQ(t->CanMove(), c.canMove);
    w.Frames(2);
    EXPECT_TRUE(InState(t, c.state));
  }
}

TEST(TroopLogicTest, ChangeStateEntersAtOnceOrLeavesTheStateAlone) {
  TroopWorld w;
  // Registering the record first keeps a handle to it, so the test can rewrite the troop's data
  // later behind the entity's back.
  std::shared_ptr<TroopData> record = w.Register(TroopWorld::TroopJson(11, 2, w.centre));
  TroopLogic* t = w.Show(record);
  w.Frames(2);
  ASSERT_TRUE(TroopWorld::In<TroopIdleState>(t));
  // The record turns into an escape with a route, as the tutorial rewrites it.
  Troop escape = record->TroopInfo();
  escape.status = 9;
  // An object without keys is enough to count as a route for entering the escape; a missing or
  // null route would not be.
  escape.route = Json::object();
  record->RefreshTroop(escape, record->Position(), std::nullopt);
  // The troop has to take over the rewritten record before ChangeState, which decides by the
  // status and the route it finds there.
  t->RefreshTroopStatus();
  t->ChangeState(TroopStatus::Escape);
  EXPECT_TRUE(TroopWorld::In<TroopEscapeState>(t)) << "entered at once, before any frame";
  // These statuses name no state to enter, so the call has to leave the running escape alone
  // instead of falling back to idle.
  for (int status : {0, 2, 6, 12}) {
    t->ChangeState(status);
    EXPECT_TRUE(TroopWorld::In<TroopEscapeState>(t)) << status;
  }
  t->ChangeState(14);
  EXPECT_TRUE(TroopWorld::In<TroopBattleState>(t));
  // A walk status needs the route itself; canMove does not count.
  TroopLogic* still = w.Show(TroopWorld::TroopJson(12, 3, w.centre));
  still->ChangeState(3);
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(still));

  // Hidden: no machine, nothing happens.
  w.entity->HideEntity(t);
  t->ChangeState(14);
  EXPECT_EQ(t->troopFsm, nullptr);
}

// Checks both ways in which a model is requested once the troop comes into view: the camera
// distance event acts at once, the periodic check acts after up to 3 s.
TEST(TroopLogicTest, HeroModelOnlyInsideTheClientView) {
  for (bool byDistance : {false, true}) {
    SCOPED_TRACE(byDistance ? "camera distance" : "3 s check");
    TroopWorld w;
    const Ground::Pos far{59, 59};
    // Guards the setup: if the far corner lay inside the client view, the missing model below
    // would prove nothing.
    ASSERT_GT(GameScene::Instance()->PosDistance2Center(far[0], far[1]), GameScene::Instance()->GetClientView());
    TroopLogic* t = w.Show(TroopWorld::TroopJson(20, 2, far));
    w.Frames(10);
    EXPECT_EQ(t->HeroEntity(), 0);
    w.FocusOn(far);
    ASSERT_LE(GameScene::Instance()->PosDistance2Center(far[0], far[1]), GameScene::Instance()->GetClientView());
    if (byDistance) {
      // Zoom raises the camera distance event, so the request is expected without a frame in
      // between.
      w.Zoom(-25);
      EXPECT_LT(t->HeroEntity(), 0);
    } else {
      w.Frames(100);  // 2 s
      EXPECT_EQ(t->HeroEntity(), 0) << "not before the check";
      // At 0.02 s a frame, the 10 + 100 frames so far make 2.2 s, still short of the check. These
      // 60 bring the total to 3.4 s, past it.
      w.Frames(60);
      EXPECT_LT(t->HeroEntity(), 0);
    }
    w.SettleModels(t);
    EXPECT_NE(w.entity->GetEntity<TroopHeroLogic>(t->HeroEntity()), nullptr);
  }
}

// A low detail level keeps the model from being created, but once it exists the same level merely
// moves it out of sight. The entity and its id survive, so zooming back in needs no new load.
TEST(TroopLogicTest, DetailLevelCreatesThenSoftHidesTheModel) {
  TroopWorld w;
  w.SetView(-45);  // "team" 1
  TroopLogic* t = w.Show(TroopWorld::TroopJson(21, 2, w.centre));
  // 200 frames are 4 s, so at least one 3 s check has run; the missing model comes from the detail
  // level and not from a check still to come.
  w.Frames(200);
  EXPECT_EQ(t->HeroEntity(), 0);
  w.SetView(-25);  // "team" 2, no event: the next check finds it
  w.Frames(160);
  ASSERT_LT(t->HeroEntity(), 0);
  w.SettleModels(t);
  const int hero = t->HeroEntity();
  const int pet = t->ElementEntity();
  // Counted after the models have loaded, so that a later difference can come only from an entity
  // shown or hidden by the zooming below.
  const size_t shows = w.entity->EntityCount();
  w.Zoom(-45);
  auto* model = w.entity->GetEntity<TroopHeroLogic>(hero);
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->SoftShow);
  // The soft hide parks the node at HidePosition instead of hiding the entity, which is why
  // GetEntity still finds it.
  EXPECT_EQ(model->transform()->localPosition(), GameDef::HidePosition);
  auto* petLogic = w.entity->GetEntity<TroopPetLogic>(pet);
  ASSERT_NE(petLogic, nullptr);
  EXPECT_EQ(petLogic->transform()->localPosition(), GameDef::HidePosition);
  // Another 4 s let the periodic check run while the model is parked. It must take the parked
  // model for an existing one and not request a second.
  w.Frames(200);
  EXPECT_EQ(t->HeroEntity(), hero) << "no new show";
  EXPECT_EQ(static_cast<size_t>(w.entity->EntityCount()), shows);
  w.Zoom(-25);
  EXPECT_TRUE(model->SoftShow);
  EXPECT_EQ(t->HeroEntity(), hero);
  // Zero in local space puts the model back on the troop's own node, wherever the troop has gone
  // meanwhile.
  EXPECT_EQ(model->transform()->localPosition(), pf::Vec3::zero());
}

TEST(TroopLogicTest, DisplayLimitedTroopNeverGetsAModel) {
  TroopWorld w;
  std::shared_ptr<TroopData> record = w.Register(TroopWorld::TroopJson(22, 3, w.centre, true));
  record->LimitModel = true;
  TroopLogic* t = w.Show(record);
  // 3.2 s cover the periodic check and the zoom below covers the distance event, so both ways to a
  // model are tried against the limit.
  w.Frames(160);
  w.Zoom(-25);
  EXPECT_EQ(t->HeroEntity(), 0);
  EXPECT_EQ(t->ElementEntity(), 0) << "the pet rule runs with the model's refresh";
  t->RefreshTroopStatus();
  EXPECT_LT(t->ElementEntity(), 0) << "and with a status refresh";
}

// Runs the statuses 0 to 14, with a fresh world for each so that no entity or event carries over.
// Just 1, 3 and 5 give a pet; 9 and 13 can march too, yet give none under this limit.
TEST(TroopLogicTest, LimitedElementShowsThePetOnlyWhileMarching) {
  for (int status = 0; status <= 14; ++status) {
    SCOPED_TRACE(status);
    TroopWorld w;
    std::shared_ptr<TroopData> record = w.Register(TroopWorld::TroopJson(23, status, w.centre, true));
    record->LimitElement = true;
    TroopLogic* t = w.Show(record);
    const bool pet = status == 1 || status == 3 || status == 5;
    // Comparing two booleans checks both directions: a pet where one is due and none where it is
    // not.
    EXPECT_EQ(t->ElementEntity() < 0, pet);
    EXPECT_EQ(t->Element().empty(), !pet);
  }
}

// Types 0 and 4 share the earth pet. The guid comes before the arm type: -7 has type 1, which
// gives troop 31 the water pet, and still gets none.
TEST(TroopLogicTest, ArmTypeChoosesThePet) {
  struct Case {
    int64_t guid;
    int armType;
    std::string_view pet;  // empty: no pet
  } cases[] = {
      {30, 0, GameDef::P_P_Earth01}, {31, 1, GameDef::P_P_Water01}, {32, 2, GameDef::P_P_Fire01},
      {33, 3, GameDef::P_P_Wind01},  {34, 4, GameDef::P_P_Earth01}, {-7, 1, ""},  // a tutorial hero-model troop
  };
  // The troops share one world and stay shown side by side, so the guids in the table have to
  // differ.
  TroopWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guid);
    TroopLogic* t = w.Show(TroopWorld::TroopJson(c.guid, 2, w.centre, false, c.armType));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Element(), c.pet);
    EXPECT_EQ(t->ElementEntity() < 0, !c.pet.empty());
  }
}

TEST(TroopLogicTest, TriggerForALoadingModelIsAppliedAtItsShow) {
  TroopWorld w;
  TroopLogic* t = w.Show(TroopWorld::TroopJson(40, 2, w.centre));
  // The test depends on the model still loading here; if it were already shown, the trigger would
  // reach the animator directly.
  ASSERT_TRUE(w.entity->IsLoadingEntity(t->HeroEntity()));
  t->SetAnimator("walk");
  w.SettleModels(t);
  auto* hero = w.entity->GetEntity<TroopHeroLogic>(t->HeroEntity());
  auto* pet = w.entity->GetEntity<TroopPetLogic>(t->ElementEntity());
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(pet, nullptr);
  // A single entry means the waiting trigger replaced the "idle" that a status 2 troop otherwise
  // starts with.
  EXPECT_EQ(Triggers(hero->Animator()), std::vector<std::string>{"walk"});
  EXPECT_EQ(Triggers(pet->Animator()), std::vector<std::string>{"walk"});
  t->SetAnimator("run");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Triggers(hero->Animator()), (std::vector<std::string>{"walk", "run"}));
  EXPECT_EQ(hero->LastTrigger(), "run");
  EXPECT_EQ(pet->PetData()->AnimationName(), "run");
}

TEST(TroopLogicTest, IdleSetsItsTriggerOnEnterAndResetsItOnLeave) {
  TroopWorld w;
  TroopLogic* t = w.Show(TroopWorld::TroopJson(45, 2, w.centre));
  w.SettleModels(t);
  auto* hero = w.entity->GetEntity<TroopHeroLogic>(t->HeroEntity());
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(t->LastAnimator(), "idle");
  EXPECT_EQ(Triggers(hero->Animator()), std::vector<std::string>{"idle"}) << "taken from the record at its show";
  // Cleared so that the first line recorded from here on belongs to leaving idle.
  hero->Animator()->ClearHistory();
  t->ChangeState(14);
  const std::vector<std::string>& history = hero->Animator()->history();
  ASSERT_FALSE(history.empty());
  // The old state's reset has to come before the new state's trigger; the other way round, leaving
  // could disturb the animation just started.
  EXPECT_EQ(history.front(), "ResetTrigger idle");
  EXPECT_EQ(Triggers(hero->Animator()), std::vector<std::string>{"battle"}) << "the entered state's trigger";
}

TEST(TroopLogicTest, SelectionShowsOneRingAndRemovesIt) {
  TroopWorld w;
  TroopLogic* t = w.Show(TroopWorld::TroopJson(50, 2, w.centre));
  // Counts a ring whether it is loaded or still loading. A loaded entity is known by its asset
  // name; a loading one has just an id, so it is matched with the troop's current SelectEffect.
  // Without the second part, a second request still in flight would go unseen.
  auto rings = [&] {
    int n = 0;
    for (pf::EntityLogic* e : w.entity->GetAllLoadedEntities())
      n += e->EntityAssetName() == GameDef::FX_WorldMap_Checked_01 ? 1 : 0;
    const std::vector<int> loading = w.entity->GetAllLoadingEntityIds();
    return n + static_cast<int>(std::count(loading.begin(), loading.end(), t->SelectEffect()));
  };
  // Selecting 50 twice must not add a ring, selecting another troop removes it, and -1 stands for
  // no selection.
  struct Step {
    int64_t gid;
    int rings;
  } steps[] = {{50, 1}, {50, 1}, {51, 0}, {50, 1}, {-1, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.gid);
    w.FireNow(SelectMapTroop::Create(s.gid));
    w.Frames(3);
    EXPECT_EQ(rings(), s.rings);
    EXPECT_EQ(t->SelectEffect() < 0, s.rings == 1);
  }
}

// Status 4 is given a route like the others, so its missing effect comes from the status and not
// from the lack of a route.
TEST(TroopLogicTest, HeroModelPlaysTheMarchEffectOfTheStatus) {
  struct Case {
    int status;
    const char* effect;  // null: none
  } cases[] = {{1, "run1"}, {5, "run1"}, {3, "walk1"}, {13, "walk1"}, {9, "escape1"}, {4, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    TroopWorld w;
    TroopLogic* t = w.Show(TroopWorld::TroopJson(60, c.status, w.centre, true));
    w.SettleModels(t);
    auto* hero = w.entity->GetEntity<TroopHeroLogic>(t->HeroEntity());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->node()->parent(), t->node()) << "attached to the troop";
    if (c.effect == nullptr) {
      EXPECT_EQ(hero->EffectEntity(), 0);
      continue;
    }
    ASSERT_LT(hero->EffectEntity(), 0);
    // The effect is an entity of its own and loads after the model, so it has an id before it can
    // be fetched.
    ASSERT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(hero->EffectEntity()); }));
    EXPECT_EQ(w.entity->GetEntity(hero->EffectEntity())->EntityAssetName(), WalkEffect(c.effect));
    // Kept because RemoveEffect sets the model's id back to 0, after which the old entity could no
    // longer be looked up.
    const int effect = hero->EffectEntity();
    t->RemoveEffect();
    EXPECT_FALSE(w.entity->HasEntity(effect));
    EXPECT_EQ(hero->EffectEntity(), 0);
  }
}

// An empty hero list and a list whose first entry is null must both count as no leading hero. The
// troop still walks and keeps its pet.
TEST(TroopLogicTest, TroopWithoutALeadingHeroShowsWithoutModelOrEffect) {
  for (const char* heros : {"[]", "[null]"}) {
    SCOPED_TRACE(heros);
    TroopWorld w;
    TroopLogic* t = w.Show(TroopWorld::TroopJson(70, 3, w.centre, true, 1, Json::parse(heros)));
    ASSERT_NE(t, nullptr);
    w.Frames(160);
    EXPECT_EQ(t->HeroEntity(), 0);
    EXPECT_TRUE(TroopWorld::In<TroopWalkState>(t));
    // Called with no hero model present; the call has to come back without effect instead of
    // reaching for one.
    t->PlayMoveEffect();
    EXPECT_LT(t->ElementEntity(), 0);
  }
}

TEST(TroopLogicTest, ShowFiresHudThenStatusAndHideEndsEverything) {
  TroopWorld w;
  // The world may hold machines and handlers before the troop appears, so the counts are taken
  // first and compared as differences.
  const size_t machines = w.fsm->Count();
  const size_t selectHandlers = w.events->EventHandlerCount(SelectMapTroop::EventId);
  const size_t distanceHandlers = w.events->EventHandlerCount(CameraDistanceArgs::EventId);
  TroopLogic* t = w.Show(TroopWorld::TroopJson(80, 3, w.centre, true));
  w.Frames(2);
  ASSERT_FALSE(w.huds.empty());
  EXPECT_EQ(w.huds.back().id, t->Id());
  EXPECT_TRUE(w.huds.back().show) << "canMove";
  EXPECT_EQ(w.statusChanged, std::vector<int64_t>{80});
  EXPECT_EQ(w.fsm->Count(), machines + 1);
  // The machine is registered under the entity id, not under the troop's guid 80.
  EXPECT_NE(w.fsm->GetFsm<TroopLogic>(std::to_string(t->Id())), nullptr);
  EXPECT_EQ(t->FX_hit()->name(), "FX_WorldMapHit");
  w.SettleModels(t);
  const int hero = t->HeroEntity();
  const int pet = t->ElementEntity();
  w.FireNow(SelectMapTroop::Create(80));
  const int ring = t->SelectEffect();

  w.entity->HideEntity(t);
  w.Frames(2);
  EXPECT_EQ(w.hidden, std::vector<int64_t>{80});
  EXPECT_EQ(w.fsm->Count(), machines);
  EXPECT_EQ(t->troopFsm, nullptr);
  EXPECT_EQ(w.events->EventHandlerCount(SelectMapTroop::EventId), selectHandlers);
  EXPECT_EQ(w.events->EventHandlerCount(CameraDistanceArgs::EventId), distanceHandlers);
  // The ring was requested just before the hide and may still be loading, so both lists are
  // checked: a load left running would show a ring without a troop.
  for (int id : {hero, pet, ring}) {
    EXPECT_FALSE(w.entity->HasEntity(id) || w.entity->IsLoadingEntity(id)) << id;
  }
  EXPECT_EQ(t->HeroEntity(), 0);
  EXPECT_EQ(t->ElementEntity(), 0);
  EXPECT_EQ(t->SelectEffect(), 0);
}

TEST(TroopLogicTest, RefreshWithARecordPlacesTheNodeAndReportsTheStatus) {
  TroopWorld w;
  std::shared_ptr<TroopData> record = w.Register(TroopWorld::TroopJson(90, 2, w.centre));
  record->offsetPosition = {1, 0, 2};
  TroopLogic* t = w.Show(record);
  const pf::Vec3 cell = record->Position();
  // The show lifts the node to a height of 0.1 and adds the record's offset of 1 and 2 to the cell
  // position.
  EXPECT_EQ(t->transform()->localPosition(), pf::Vec3(cell.x + 1, 0.1f, cell.z + 2));
  w.Frames(2);
  // Drops the report made by the show, so that the list below holds the refresh alone.
  w.statusChanged.clear();
  Troop troop = record->TroopInfo();
  troop.status = 5;
  troop.route = Json::object();
  const pf::Quat turn = pf::Quat::Euler(0, 90, 0);
  t->RefreshTroopStatus(troop, {10, 0, 20}, turn);
  // The position passed in plus the offset gives 10 + 1 and 20 + 2. The height is taken as passed,
  // without the 0.1 of the show.
  EXPECT_EQ(t->transform()->localPosition(), pf::Vec3(11, 0, 22));
  EXPECT_TRUE(t->CanMove());
  w.Frames(1);
  EXPECT_EQ(w.statusChanged, std::vector<int64_t>{90});
  EXPECT_TRUE(TroopWorld::In<TroopWalkState>(t));
  w.Frames(1);
  EXPECT_TRUE(TroopWorld::In<TroopIdleState>(t)) << "a record without cells ends its walk on the first frame";
  EXPECT_FALSE(t->CanMove());
}

TEST(TroopLogicTest, PetTakesThePlacementRowOfTheHeading) {
  TroopWorld w;
  // A row holds heading, arc angle and distance, in that order.
  w.petRows = {{90, 45, 3}, {180, 10, 1}};
  TroopLogic* t = w.Show(TroopWorld::TroopJson(95, 2, w.centre));
  w.SettleModels(t);
  auto* pet = w.entity->GetEntity<TroopPetLogic>(t->ElementEntity());
  ASSERT_NE(pet, nullptr);
  // Neither row fits the heading at the show, so the pet still has its starting angle.
  EXPECT_FLOAT_EQ(pet->arcAngle, 180.4f);
  // 90.5 has to find the row for 90: a heading need not be a whole number to match.
  t->transform()->SetLocalRotation(pf::Quat::Euler(0, 90.5f, 0));
  w.Frames(1);
  EXPECT_FLOAT_EQ(pet->arcAngle, 45);
  EXPECT_FLOAT_EQ(pet->distance, 3);
  // A heading with no row keeps the last placement.
  t->transform()->SetLocalRotation(pf::Quat::Euler(0, 270, 0));
  w.Frames(1);
  EXPECT_FLOAT_EQ(pet->arcAngle, 45);
  // Far from the troop the pet jumps back beside it.
  pet->transform()->SetPosition({500, 0, 500});
  w.Frames(1);
  // The distance from the last matching row is still 3, so the pet has to end up within 6.01 units
  // of the troop.
  EXPECT_LT(pf::Vec3::Distance(pet->transform()->position(), t->transform()->position()), 2 * pet->distance + 0.01f);
}

// The search looks through the direct children first and then descends into them one after the
// other, so it is not a level by level search. Here "hit" under a/a1 is found before the shallower
// one under b.
TEST(TroopLogicTest, FindChildSearchesDirectChildrenBeforeGoingDeeper) {
  pf::TestWorld world;
  pf::Node* root = pf::Node::Create("root");
  pf::Node* a = pf::Node::Create("a", root);
  pf::Node* deepHit = pf::Node::Create("hit", pf::Node::Create("a1", a));
  pf::Node* b = pf::Node::Create("b", root);
  pf::Node* bHit = pf::Node::Create("hit", b);
  pf::Node* c = pf::Node::Create("c", root);
  EXPECT_EQ(TroopLogic::FindChildInTransform(root, "hit"), deepHit) << "the first child's subtree comes first";
  EXPECT_EQ(TroopLogic::FindChildInTransform(b, "hit"), bHit);
  pf::Node* direct = pf::Node::Create("hit", c);
  (void)direct;
  EXPECT_EQ(TroopLogic::FindChildInTransform(root, "a1")->parent(), a);
  EXPECT_EQ(TroopLogic::FindChildInTransform(root, "none"), nullptr);
  EXPECT_EQ(TroopLogic::FindChildInTransform(nullptr, "hit"), nullptr);
  EXPECT_EQ(TroopLogic::FindChildInTransform(root, "root"), nullptr) << "the parent itself is not a child";
  // Added last, after a, b and c, yet it wins: the direct children are compared before any subtree
  // is entered.
  pf::Node* rootHit = pf::Node::Create("hit", root);
  EXPECT_EQ(TroopLogic::FindChildInTransform(root, "hit"), rootHit) << "a direct child wins";
}

}  // namespace
}  // namespace hm::test
