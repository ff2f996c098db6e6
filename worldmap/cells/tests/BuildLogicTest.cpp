/*
 * Fires projectiles from a shown tower and checks each stage by its traces: PlayTowerHit reads a
 * tiles row, a projectile entity flies to the target, and its end asks for a hit effect. The asset
 * requests recorded by the templates show what was fired, and s_iSerialId, read after a few
 * frames, gives the id of the newest projectile or effect. Rows and detail levels have to be in
 * place before the call that reads them. The last tests cover parking a building out of sight and
 * choosing its detail key.
 */
#include "worldmap/cells/BuildLogic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/entity/BuildData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/TowerBulletData.h"
#include "platform/core/World.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TowerBulletLogic.h"
#include "worldmap/cells/tests/MapEntityFixture.h"

namespace hm::test {
namespace {

constexpr const char* kTower = "Assets/Build/Tower.prefab";
// No template is registered for this path here, so the building shown with it has no PlayVFX
// child.
constexpr const char* kBareTower = "Assets/Build/BareTower.prefab";
// The tower's position {10, 0, 10} plus the PlayVFX child's local offset {0, 5, 0}.
const pf::Vec3 kLaunch{10, 5, 10};

class BuildLogicTest : public MapEntityFixture {
 protected:
  BuildLogicTest() {
    templates->RegisterTemplate(kTower, [] {
      pf::Node* root = pf::Node::Create("Tower");
      pf::Node::Create("PlayVFX", root)->transform()->SetLocalPosition({0, 5, 0});
      return root;
    });
    // Level 2 keeps the tower at its place. At level 1 it would be parked at y -100, and its
    // launch point would no longer match kLaunch.
    Level("7", 2);
    target = pf::Node::Create("Troop");
    target->transform()->SetPosition({10, 0, 16});
  }

  BuildLogic* ShowTower(const char* asset = kTower) {
    auto data = std::make_shared<BuildData>(900, pf::Vec3{10, 0, 10}, 5, 0, 0, "tower", BuildTid::Tower,
                                            std::nullopt, asset);
    Show<BuildLogic>(asset, data, EntityGroup::Build);
    return entity->GetEntity<BuildLogic>(900);
  }
  // Frames until the asset was asked for (at most 4 s).
  bool WaitFor(const std::string& asset) {
    // A frame is 0.02 s, so 200 of them make the 4 s. The count is read again after the loop
    // because the last frame may have brought the request.
    for (int i = 0; i < 200 && templates->Count(asset) == 0; ++i) Frames(1);
    return templates->Count(asset) > 0;
  }
  std::shared_ptr<TowerBulletData> Bullet(int id, pf::Vec3 at, pf::Transform* to) {
    return std::make_shared<TowerBulletData>(id, at, 0.1f, to, "Fx_test_hit");
  }

  pf::Node* target = nullptr;
};

TEST_F(BuildLogicTest, TowerRowsChooseTheProjectileAndHitEffect) {
  struct Case {
    const char* name;
    bool row;
    int type;
    std::optional<int> level;
    const char* projectile;  // null: nothing is fired
    const char* hit;
  };
  // Type 7 picks the arrow names and type 8 the magic ones; levels 1, 3 and 5 give the suffixes
  // 01, 02 and 03. Levels 0 and 6 bracket the range from outside. The hit names must differ
  // between cases, because WaitFor would accept a request left by an earlier case.
  const Case cases[] = {
      {"level-3 arrow tower", true, 7, 3, "Fx_worldmap_arrowtower_attack_02", "Fx_worldmap_arrowtower_hit_02"},
      {"level-5 magic tower", true, 8, 5, "Fx_worldmap_magictower_attack_03", "Fx_worldmap_magictower_hit_03"},
      {"level-1 arrow tower", true, 7, 1, "Fx_worldmap_arrowtower_attack_01", "Fx_worldmap_arrowtower_hit_01"},
      {"type 6", true, 6, 3, nullptr, nullptr},
      {"level 6", true, 7, 6, nullptr, nullptr},
      {"level 0", true, 8, 0, nullptr, nullptr},
      {"no level", true, 7, std::nullopt, nullptr, nullptr},
      {"no tiles row", false, 7, 3, nullptr, nullptr},
  };
  BuildLogic* tower = ShowTower();
  ASSERT_NE(tower, nullptr);
  int configid = 7000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh id per case, 7001 to 7008, keeps an earlier row from answering for the case that has
    // none.
    ++configid;
    if (c.row) Row(configid, c.type, c.level);
    // Requests pile up over the whole test, including the tower's own, so only the growth since
    // this point counts.
    const size_t before = templates->requests.size();
    tower->PlayTowerHit(configid, target->transform());
    Frames();
    if (c.projectile == nullptr) {
      EXPECT_EQ(templates->requests.size(), before);
      continue;
    }
    // Exactly one more request: the projectile is still in flight, so its hit effect has not been
    // asked for yet.
    ASSERT_EQ(templates->requests.size(), before + 1);
    EXPECT_EQ(templates->requests.back(), BuildLogic::EffectAsset(c.projectile));
    // Waiting for the hit also finishes this flight. Otherwise its late request would be counted
    // in the next case.
    EXPECT_TRUE(WaitFor(BuildLogic::EffectAsset(c.hit)));
  }
}

TEST_F(BuildLogicTest, ProjectileStartsAtPlayVFXAndArrivesWithinTwoSeconds) {
  Row(7001, 7, 3);
  ShowTower()->PlayTowerHit(7001, target->transform());
  Frames();
  // Read while the projectile is in flight; the hit effect would move the serial id on.
  const int id = EntityExtension::s_iSerialId;
  auto* bullet = entity->GetEntity<TowerBulletLogic>(id);
  ASSERT_NE(bullet, nullptr);
  EXPECT_FLOAT_EQ(bullet->m_data->Speed(), 0.1f);
  // The projectile may already have flown for a few frames, hence a tolerance instead of equality.
  EXPECT_LT(pf::Vec3::Distance(bullet->transform()->position(), kLaunch), 0.5f);
  const double start = world.clock().time();
  while (entity->HasEntity(id) && world.clock().time() - start < 3) Frames(1);
  // The loop gives up after 3 s, so a projectile that never ends fails here instead of hanging the
  // test. The limit below is 2 s plus 0.05 s, a little over two frames of slack.
  EXPECT_FALSE(entity->HasEntity(id));
  EXPECT_LE(world.clock().time() - start, 2.05);
}

TEST_F(BuildLogicTest, BuildingWithoutPlayVFXFiresNothingAndWarns) {
  Row(7001, 7, 3);
  BuildLogic* tower = ShowTower(kBareTower);
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->playvfx.Get(), nullptr);
  LogCapture log;
  const size_t before = templates->requests.size();
  tower->PlayTowerHit(7001, target->transform());
  Frames();
  EXPECT_EQ(templates->requests.size(), before);
  EXPECT_EQ(log.Count("[BuildLogic.PlayTowerHit] No PlayVFX on Assets/Build/BareTower.prefab"), 1);
}

TEST_F(BuildLogicTest, ProjectileWhoseTargetIsDestroyedEndsWhereItIs) {
  const int id = Show<TowerBulletLogic>("Assets/Fx/Bullet.prefab", Bullet(-50, {0, 0, 0}, target->transform()),
                                        EntityGroup::Castle);
  auto* bullet = entity->GetEntity<TowerBulletLogic>(id);
  ASSERT_NE(bullet, nullptr);
  Frames(3);
  ASSERT_TRUE(entity->HasEntity(id));
  pf::DestroyImmediate(target);
  // Copied before the next frame, which hides the projectile; the effect must appear at this
  // point.
  const pf::Vec3 where = bullet->transform()->position();
  Frames(1);
  EXPECT_FALSE(entity->HasEntity(id)) << "hidden the same frame";
  const std::string hit = BuildLogic::EffectAsset("Fx_test_hit");
  ASSERT_EQ(templates->Count(hit), 1);
  // The request is made in the frame that hides the projectile, but the effect entity needs
  // further frames before it can be looked up.
  Frames();
  auto* effect = entity->GetEntity<EffectLogic>(EntityExtension::s_iSerialId);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform()->position(), where);
  EXPECT_FLOAT_EQ(effect->m_data->Lifetime(), 1.0f);
  // The effect joins the group its projectile was shown in.
  EXPECT_EQ(effect->Group()->Name(), "Castle");
}

TEST_F(BuildLogicTest, ProjectileWithoutTargetEndsAtOnce) {
  const int id = Show<TowerBulletLogic>("Assets/Fx/Bullet.prefab", Bullet(-50, {1, 2, 3}, nullptr),
                                        EntityGroup::Castle);
  EXPECT_FALSE(entity->HasEntity(id));
  EXPECT_EQ(templates->Count(BuildLogic::EffectAsset("Fx_test_hit")), 1);
}

TEST_F(BuildLogicTest, ProjectileDoesNotMoveAtScaledTimeZero) {
  // Stopped before Show, because Show runs frames itself and the projectile would already have
  // moved.
  world.clock().SetTimeScale(0);
  const int id = Show<TowerBulletLogic>("Assets/Fx/Bullet.prefab", Bullet(-50, {0, 0, 0}, target->transform()),
                                        EntityGroup::Castle);
  Frames(20);
  auto* bullet = entity->GetEntity<TowerBulletLogic>(id);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->transform()->position(), pf::Vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(bullet->timer, 0);
}

TEST_F(BuildLogicTest, BuildingParksAndSoftHidesByItsKind) {
  // Replaces the fixture's level 2 before the tower is shown, so it starts out parked while its
  // node stays active.
  Level("7", 1);
  BuildLogic* tower = ShowTower();
  EXPECT_TRUE(tower->node()->activeSelf());
  EXPECT_EQ(tower->transform()->localPosition(), pf::Vec3(0, -100, 0));
  ChangeLevel("7", 2);
  EXPECT_EQ(tower->transform()->localPosition(), pf::Vec3(10, 0, 10));
  tower->SetVisible(false);
  EXPECT_TRUE(tower->node()->activeSelf()) << "parked, not deactivated";
  EXPECT_EQ(tower->transform()->localPosition(), pf::Vec3(0, -100, 0));
  // Counted while the tower is still listening; hiding the entity must remove exactly its one
  // subscription.
  const size_t listening = Listeners(CameraDistanceArgs::EventId);
  entity->HideEntity(900);
  EXPECT_EQ(Listeners(CameraDistanceArgs::EventId), listening - 1);
}

TEST_F(BuildLogicTest, NeutralCityWithARowUsesItsAdminLevelAsTheKey) {
  // Type 101 with admin level 3 makes the key "10103". The two keys get opposite levels, 2 and 1,
  // so the answer of isInIconType reveals which one was used.
  Row(5100, 101, 1).adminLevel = 3;
  Level("101", 2);
  Level("10103", 1);
  auto data = std::make_shared<BuildData>(901, pf::Vec3{1, 0, 1}, 5, 0, 0, "city", BuildTid::NeutralCity,
                                          std::nullopt, kTower);
  Show<BuildLogic>(kTower, data, EntityGroup::Build);
  BuildLogic* city = entity->GetEntity<BuildLogic>(901);
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->tiled.Get(), nullptr) << "no map in this test";
  EXPECT_FALSE(city->isInIconType()) << "without a cell the kind is the key";
  Tiled cell;
  cell.building.id = 5100;
  city->tiled = pf::Ref<Tiled>(&cell);
  EXPECT_TRUE(city->isInIconType());
  Level("10103", 2);
  EXPECT_FALSE(city->isInIconType());
  // With no row there is no admin level, so the key falls back to "101", whose level 1 now means
  // icon although "10103" is at 2.
  cell.building.id = 5200;  // no row
  Level("101", 1);
  EXPECT_TRUE(city->isInIconType());
}

}  // namespace
}  // namespace hm::test
