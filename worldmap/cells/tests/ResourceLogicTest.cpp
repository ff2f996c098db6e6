/*
 * Shows one resource node for a map cell and checks its two forms: at level 1 a HUD with an icon
 * and level digits, at level 2 a separate model entity. The fixture builds the HUD template, a
 * table row, the cell and a logged-in player, and ShowNode passes the cell by address, so tests
 * steer the outcome by changing the cell. Distance events switch between the forms, a building
 * event for the cell makes the node choose its icon again, and hiding must remove the model, the
 * listeners and report the leave.
 */
#include "worldmap/cells/ResourceLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/ResourceData.h"
#include "foundation/gfx/TMPSpriteText.h"
#include "platform/framework/EventSubscription.h"
#include "ui/link/GUILink.h"
#include "worldmap/cells/EmptyLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/tests/MapEntityFixture.h"

namespace hm::test {
namespace {

constexpr const char* kModel = "Assets/Res/WoodModel.prefab";
constexpr int kRowId = 3001;
constexpr int kPlayer = 21;
constexpr int64_t kGroup = 7;
constexpr int kId = 600;

pf::Node* SpriteQuad(const char* name, pf::Node* parent, std::vector<std::string> sprites) {
  pf::Node* n = pf::Node::Create(name, parent);
  n->AddComponent<TMPSpriteText>()->sprites = std::move(sprites);
  return n;
}

class ResourceLogicTest : public MapEntityFixture {
 protected:
  ResourceLogicTest() {
    templates->RegisterTemplate(std::string(GameDef::Resource_Node), [] {
      pf::Node* root = pf::Node::Create("resourcenode");
      pf::Node* hud = pf::Node::Create("Hud", root);
      // Sprite names are put together from data: level 3 becomes map_number_03, and the row's
      // "wood" gets a colour suffix for the owner's relation. Each expected name has to be in
      // these lists.
      pf::Node* level = SpriteQuad("Level", hud, {"map_number_00", "map_number_03", "map_number_05"});
      pf::Node* icon = SpriteQuad("Icon", hud, {"wood_black", "wood_green", "wood_blue", "wood_red"});
      auto* link = root->AddComponent<GUILink>();
      // The names are lookup keys and must stay letter for letter as they are, including
      // "ResouceHud".
      link->Links = {{"ResouceHud", "", pf::Ref<pf::Node>(hud)},
                     {"level", "", pf::Ref<pf::Node>(level)},
                     {"icon", "", pf::Ref<pf::Node>(icon)}};
      // The entries were assigned after the component was added, so the link's lookup maps have to
      // be filled again from them.
      link->RefillMaps(true);
      return root;
    });
    Row(kRowId, 1, 3).mapicon = "wood";
    cell.id = 42;
    cell.building.id = kRowId;
    Level(ResourceLogic::kLevelKey, 1);
    Login(kPlayer, kGroup);
  }

  ResourceLogic* ShowNode() {
    Show<ResourceLogic>(std::string(GameDef::Resource_Node), std::make_shared<ResourceData>(kId, &cell, kModel),
                        EntityGroup::Resource);
    return entity->GetEntity<ResourceLogic>(kId);
  }
  static std::string Icon(ResourceLogic* r) { return r->text_icon->ShownSprite(); }
  static std::string Digits(ResourceLogic* r) { return r->text_level->ShownSprite(); }
  // The HUD is shown and hidden by scale, so 1 means visible and 0 hidden; its active flag says
  // nothing about it.
  static float HudScale(ResourceLogic* r) { return r->node_hud->transform()->localScale().x; }

  Tiled cell;
};

TEST_F(ResourceLogicTest, IconShowsTheLevelAndTheOwnersRelation) {
  struct Case {
    const char* name;
    int owner;
    int64_t gid;
    const char* icon;
  };
  // Owner 21 with group 7 fits both the player and the group, and green has to win over blue.
  // Owner 30 turns blue with group 7 and red with group 9, and owner 0 with group 0 is nobody's.
  const Case cases[] = {
      {"enemy", 30, 9, "wood_red"},
      {"nobody", 0, 0, "wood_black"},
      {"the player", kPlayer, kGroup, "wood_green"},
      {"a group member", 30, kGroup, "wood_blue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cell.building.owner = c.owner;
    cell.building.gid = c.gid;
    ResourceLogic* node = ShowNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Icon(node), c.icon);
    EXPECT_EQ(Digits(node), "map_number_03");
    EXPECT_FLOAT_EQ(HudScale(node), 1.0f);
    // Hidden so that the next case can use id 600 again and choose its icon in a new show.
    entity->HideEntity(kId);
  }
}

TEST_F(ResourceLogicTest, ModelLevelShowsTheModelOnceAndTheIconLevelTakesItAway) {
  Level(ResourceLogic::kLevelKey, 2);
  ResourceLogic* node = ShowNode();
  const int model = node->modelid;
  // The model is an entity with an id of its own below zero; modelid 0 means that there is none.
  EXPECT_LT(model, 0);
  EXPECT_EQ(node->lastmodelpath, kModel);
  // The same level reported again: the path in lastmodelpath already matches, so the model has to
  // stay as it is.
  ChangeLevel(ResourceLogic::kLevelKey, 2);
  Frames();
  EXPECT_EQ(templates->Count(kModel), 1) << "the same model is not shown again";
  auto* shown = entity->GetEntity<EmptyLogic>(model);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->transform()->position(), cell.position);
  EXPECT_EQ(shown->Group()->Name(), "Tiled");
  EXPECT_FLOAT_EQ(HudScale(node), 0.0f);
  EXPECT_TRUE(node->node_hud->activeSelf()) << "hidden by size, not deactivated";

  ChangeLevel(ResourceLogic::kLevelKey, 1);
  EXPECT_FALSE(entity->HasEntity(model));
  EXPECT_EQ(node->modelid, 0);
  // The id and the path are cleared together, so nothing remembered points to a model that is
  // gone.
  EXPECT_EQ(node->lastmodelpath, "");
  EXPECT_FLOAT_EQ(HudScale(node), 1.0f);
}

TEST_F(ResourceLogicTest, BuildingChangeOfItsOwnCellAloneRechoosesTheIcon) {
  ResourceLogic* node = ShowNode();
  EXPECT_EQ(Icon(node), "wood_black");
  cell.building.owner = kPlayer;
  // Cell 43 is not this node's cell. The owner has already changed by now, so a node that answered
  // events for other cells would turn green here.
  event->FireNow(this, BuildingChangedArgs::Create(cell.id + 1));
  EXPECT_EQ(Icon(node), "wood_black");
  event->FireNow(this, BuildingChangedArgs::Create(cell.id));
  EXPECT_EQ(Icon(node), "wood_green");
}

TEST_F(ResourceLogicTest, HideReportsTheLeaveOnceAndListensNoMore) {
  const size_t distance = Listeners(CameraDistanceArgs::EventId);
  const size_t building = Listeners(BuildingChangedArgs::EventId);
  std::vector<int> left;
  // Declared after `left`, and so destroyed before it; the handler writes into that vector by
  // reference.
  pf::EventSubscription heard(*event, ResourceViewLeaveArgs::EventId,
                              pf::EventHandler(this, [&left](void*, pf::BaseEventArgs& e) {
                                left.push_back(static_cast<ResourceViewLeaveArgs&>(e).EntityId());
                              }));
  Level(ResourceLogic::kLevelKey, 2);
  ResourceLogic* node = ShowNode();
  const int model = node->modelid;
  EXPECT_EQ(Listeners(BuildingChangedArgs::EventId), building + 1);
  entity->HideEntity(kId);
  // Frames run before the check so that a leave report delivered late, or a second one, would be
  // in the list too.
  Frames();
  EXPECT_EQ(left, std::vector<int>{kId});
  EXPECT_FALSE(entity->HasEntity(model));
  EXPECT_EQ(Listeners(CameraDistanceArgs::EventId), distance);
  EXPECT_EQ(Listeners(BuildingChangedArgs::EventId), building);
}

TEST_F(ResourceLogicTest, CellWithoutARowOrLevelStillShowsTheIconLevel) {
  cell.building.id = 9999;  // no row
  ResourceLogic* node = ShowNode();
  ASSERT_NE(node, nullptr);
  EXPECT_FLOAT_EQ(HudScale(node), 1.0f);
  EXPECT_EQ(Icon(node), "") << "empty names leave the quads as they are";
  EXPECT_EQ(Digits(node), "");
  entity->HideEntity(kId);
  // The row now exists but has no level, which counts as 0 and gives the digits 00; with no row at
  // all, the digits above stayed empty.
  Row(kRowId, 1, std::nullopt).mapicon = "wood";
  cell.building.id = kRowId;
  node = ShowNode();
  EXPECT_EQ(Digits(node), "map_number_00");
}

}  // namespace
}  // namespace hm::test
