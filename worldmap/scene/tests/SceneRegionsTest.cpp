// Region owners, the region overlay and 3D city borders, flashing outlines and the territory
// meshes, on a 60 x 60 map split into two regions at column 30.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/AreaLineData.h"
#include "foundation/entity/AreaMeshSplitData.h"
#include "foundation/entity/CityBorderData.h"
#include "foundation/events/GameEvents.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/LogicHelper.h"
#include "link/player/WorldMapHooks.h"
#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/framework/ReferencePool.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Outline.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/AreaMeshSplit.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/GroundLink.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kWest = 11;  // columns 0..29
constexpr int kEast = 12;  // columns 30..59
constexpr int kSize = 60;

// Two regions split at column 30; the border cells are the columns 29 and 30.
GeneratedMap TwoRegions() {
  GeneratedMap m = Blank(kSize, kSize);
  MapCityBorder west{kWest, {}}, east{kEast, {}};
  for (int y = 0; y < kSize; ++y) {
    // Cells are stored row by row, so column x of row y sits at x + y * 60. The border lists below
    // use the same index: 29 + 5 * 60 = 329 is the west border cell of row 5.
    for (int x = 0; x < kSize; ++x) m.cells[static_cast<size_t>(x + y * kSize)].region = x < 30 ? kWest : kEast;
    west.cells.push_back(29 + y * kSize);
    east.cells.push_back(30 + y * kSize);
  }
  // The second value of each entry is a cell index as well: 15 + 20 * 60 = 1215 is column 15, row
  // 20, inside the west, and 1245 is column 45 of the same row, inside the east.
  m.regions = {{kWest, 15 + 20 * kSize}, {kEast, 45 + 20 * kSize}};
  m.borders = {west, east};
  return m;
}

// The sample camps (opaque colours) and three of test: a translucent colour, a colour that
// does not parse and camp 7, whose colour is the sample camp 1's at half alpha.
std::string CampRows() {
  Json rows = Json::array();
  auto camp = [&](int id, const char* colour) {
    rows.push_back({{"key", std::to_string(id)}, {"value", {{"id", id}, {"FactionColor", colour}}}});
  };
  camp(1, "3A7BD5");
  camp(2, "D5453A");
  camp(3, "3AD56B");
  // The last two hex digits are the alpha: 0x80 is 128 of 255, about 0.5. The flashing test needs
  // such a colour, because an opaque one has no way to go towards alpha 1.
  camp(7, "3A7BD580");
  camp(9, "zz12");
  return Json{{"rows", rows}}.dump();
}

// The tests lean on these two ids. A region whose owner is 2 counts as the player's group, and a
// cell whose OwnerId is 42 is the player's own.
const Json kPlayer = {{"id", 42}, {"gid", 2}, {"city_pos", {27, 5}}, {"age", 30}};

// Sets up the player, the range meshes and the mesh templates before Init builds the scene, and
// takes the scene pointer only afterwards. The tests then change owners by pushes or directly on
// cells, and read the result from the scene, the cells and the range renderers.
class RegionWorld : public SceneWorld {
 public:
  RegionWorld() : SceneWorld(TwoRegions(), {{"camp.txt", CampRows()}}) {
    // The layer names are shared by all fixtures of the process, so the name is set only when no
    // earlier test has done it.
    if (pf::Layers::NameToLayer("Hide") < 0) pf::Layers::SetName(20, "Hide");
    MakeGroundLink();
    pf::AssetLoader& loader = services->GetComponent<pf::BaseComponent>()->GetAssetLoader();
    for (const char* colour : {"green", "blue", "red", "white"}) {
      const std::string name = std::string("AreaMesh_") + colour;
      // The name is captured by value because the template function outlives this pass of the
      // loop. Each colour gets its own node name, which lets a test tell from a shown mesh which
      // colour was picked.
      loader.RegisterTemplate(Mesh(colour), [name] { return pf::Node::Create(name); });
    }
    Login(kPlayer);
    SetView(kNear);
    Init();
    scene = GameScene::Instance();
    Distance(kNear);
    events->Drain();
  }

  static std::string Mesh(std::string_view colour) {
    std::string path(GameDef::AreaMesh);
    // The placeholder is three characters long, hence the 3. If the pattern had no "{0}", find
    // would return npos and replace would throw std::out_of_range, so a changed pattern stops the
    // fixture at once.
    path.replace(path.find("{0}"), 3, colour);
    return path;
  }

  // The range meshes of the two regions, each with a material and an outline.
  void MakeGroundLink() {
    pf::Node* root = pf::Node::Create("GroundLink");
    root->SetLayer(3);
    link = root->AddComponent<GroundLink>();
    for (int region : {kWest, kEast}) {
      pf::Node* n = pf::Node::Create("Range" + std::to_string(region), root);
      n->SetLayer(3);
      auto* r = n->AddComponent<pf::MeshRenderer>();
      // Each region gets a material of its own; with a shared one, colouring the west would change
      // the east too and Fill could not tell them apart.
      r->SetSharedMaterial(std::make_shared<pf::Material>());
      n->AddComponent<pf::Outline>();
      link->m_CityRange[region] = pf::Ref<pf::MeshRenderer>(r);
    }
    Frames(1);
  }
  // Fill, Outline and Shown go through the entries made by MakeGroundLink, so they are valid for
  // kWest and kEast alone.
  pf::Color Fill(int region) { return link->m_CityRange[region]->material()->color(); }
  pf::Color Outline(int region) { return link->m_CityRange[region]->node()->GetComponent<pf::Outline>()->color; }
  // Visibility is judged by the node's layer, not by an active flag: the ranges start on layer 3,
  // and on another layer they count as hidden.
  bool Shown(int region) { return link->m_CityRange[region]->node()->layer() == 3; }

  void Push(EventTag tag, Json list) {
    events->FireNow(nullptr, NetworkEventArgs::Create(tag, {std::move(list)}));
  }
  // The level of a key in the band of a view distance.
  void Level(float view, const char* key, int level) {
    // The table key is the whole part of the distance, so 7.0 and 7.9 would write the same entry.
    // Nothing is redrawn here; a test has to follow with Distance or updateAreaMesh before the new
    // level shows.
    scene->steplessdic[static_cast<int>(std::floor(view))][key] = level;
  }
  Tiled& Cell(int x, int y) { return *map->GetTiledByPos(x, y); }
  // A cell held by a player of a group, drawn in an area colour.
  Tiled& Own(int x, int y, int owner, int64_t gid, int areaColour = 202) {
    Tiled& c = Cell(x, y);
    // The owner is written straight onto the cell without a push. A test that wants the territory
    // meshes to follow calls Territories or updateAreaMesh afterwards. In the tests that check the
    // mesh, colour 201 gives the green one and the default 202 the blue one.
    c.contorller.OwnerId = owner;
    c.contorller.Gid = gid;
    c.SetTiledStatus(areaColour, areaColour);
    return c;
  }
  // The keys are the angles of the cell's sides: 90 faces the next column, 270 the previous one. A
  // cell outlined all round has 30, 90, 150, 210, 270 and 330.
  std::set<int> Pieces(const Tiled& c) {
    std::set<int> out;
    for (const auto& [angle, piece] : c._linedic) out.insert(angle);
    return out;
  }
  // Finds the mesh logic through the entity id kept in the scene's data. Null data gives null, so
  // a test can assert on the result without checking the data first.
  AreaMeshSplit* Logic(const std::shared_ptr<AreaMeshSplitData>& data) {
    return data ? entity->GetEntity<AreaMeshSplit>(data->Id()) : nullptr;
  }
  // Territory meshes drawn: the near band with "controlArea" 1, meshes rebuilt and shown.
  void Territories() {
    // The level has to be set first because updateAreaMesh reads it, and at 0 it hides the meshes.
    // The frames that follow give the shown entities time to load, which Logic depends on.
    Level(kNear, "controlArea", 1);
    scene->updateAreaMesh();
    Frames(3);
  }

  GroundLink* link = nullptr;
  std::shared_ptr<GameScene> scene;
};

bool Near(pf::Color a, pf::Color b) {
  // Two neighbouring values of an 8-bit channel differ by 1/255, about 0.004, so a tolerance of
  // 0.0001 absorbs rounding but still tells them apart.
  return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
         std::fabs(a.a - b.a) < 1e-4f;
}
pf::Color Html(const char* text) {
  pf::Color c;
  // A text that does not parse is reported as a failure here, yet the test goes on with whatever c
  // then holds.
  EXPECT_TRUE(pf::Color::TryParseHtml(text, c));
  return c;
}

TEST(SceneRegionsTest, TheNearBandDrawsCityBordersTheFarBandTheColouredOverlay) {
  RegionWorld w;
  ASSERT_EQ(w.scene->regionUnit, (std::map<int, int>{{kWest, 0}, {kEast, 0}}));
  w.Push(EventTag::region_units, Json::array({{{"id", kWest}, {"owner", 1}}, {{"id", kEast}, {"owner", 2}}}));
  Tiled& west = w.Cell(29, 5);
  Tiled& east = w.Cell(30, 5);
  Tiled& inner = w.Cell(28, 5);
  EXPECT_FALSE(w.Shown(kWest));
  EXPECT_FALSE(w.Shown(kEast));
  // Player's gid 2 owns the east: group colour there, enemy colour in the west.
  ASSERT_FALSE(east._boderdic.empty());
  EXPECT_TRUE(Near(east._boderdic.begin()->second->LineColor(), GameDef::Region3DGroupColor));
  ASSERT_FALSE(west._boderdic.empty());
  EXPECT_TRUE(Near(west._boderdic.begin()->second->LineColor(), GameDef::Region3DEnemyColor));
  EXPECT_TRUE(inner._boderdic.empty()) << "not a city-border cell";
  // The border runs between columns 29 and 30, so pieces of the west cell must point right,
  // between 0 and 180, and those of the east cell left, between 180 and 360. Testing ranges avoids
  // depending on how many sides touch the border.
  std::set<int> westAngles, eastAngles;
  for (const auto& [a, piece] : west._boderdic) westAngles.insert(a);
  for (const auto& [a, piece] : east._boderdic) eastAngles.insert(a);
  // Even rows: the west cell borders the east on its right side only.
  for (int a : westAngles) EXPECT_TRUE(a > 0 && a < 180) << a;
  for (int a : eastAngles) EXPECT_TRUE(a > 180 && a < 360) << a;

  w.Distance(kMiddle);
  EXPECT_TRUE(west._boderdic.empty());
  EXPECT_TRUE(east._boderdic.empty());
  EXPECT_TRUE(w.Shown(kWest));
  EXPECT_TRUE(w.Shown(kEast));
  // The overlay takes its colour from the camp row whose id equals the owner: 1 gives 3A7BD5 in
  // the west and 2 gives D5453A in the east. The near borders above show friend or enemy instead.
  EXPECT_TRUE(Near(w.Fill(kWest), Html("#3A7BD5")));
  EXPECT_TRUE(Near(w.Outline(kEast), Html("#D5453A")));
}

TEST(SceneRegionsTest, AnOwnerFallingToZeroGivesEmptyColoursAndAboveLevelThreeHidesTheRange) {
  RegionWorld w;
  w.Level(kMiddle, "areaLine", 4);
  w.Distance(kMiddle);
  w.Push(EventTag::region_units, Json::array({{{"id", kWest}, {"owner", 1}}}));
  EXPECT_TRUE(w.Shown(kWest));
  EXPECT_FALSE(w.Shown(kEast)) << "unowned at level 4";
  EXPECT_TRUE(Near(w.Fill(kWest), Html("#3A7BD5")));
  w.Push(EventTag::region_units, Json::array({{{"id", kWest}, {"owner", 0}}}));
  EXPECT_EQ(w.scene->GetRegionUnit(kWest), 0);
  EXPECT_FALSE(w.Shown(kWest));
  // The colours are reset even though the range is hidden at this level, so the former owner's
  // colour cannot reappear when the range is next shown.
  EXPECT_TRUE(Near(w.Fill(kWest), GameDef::RegionEmptyColor));
  EXPECT_TRUE(Near(w.Outline(kWest), GameDef::RegionEmptyOutColor));
}

TEST(SceneRegionsTest, PushEntriesSetOwnersAndBadEntriesAreSkipped) {
  RegionWorld w;
  w.Distance(kMiddle);
  // The rows run in order on one world, and each expectation includes what earlier rows left
  // behind. The third row pushes the west alone and still expects the 2 that the first row gave
  // the east.
  struct Case {
    const char* name;
    EventTag tag;
    Json list;
    int westOwner, eastOwner;
    bool warned;
  } cases[] = {
      {"region_units sets owners", EventTag::region_units,
       Json::array({{{"id", kWest}, {"owner", 3}}, {{"id", kEast}, {"owner", 2}}}), 3, 2, false},
      {"citys with owner 0 keeps a known owner", EventTag::citys, Json::array({{{"id", kWest}, {"owner", 0}}}), 3, 2, false},
      {"citys with an owner above 0 sets it", EventTag::citys, Json::array({{{"id", kWest}, {"owner", 1}}}), 1, 2, false},
      {"a text owner is skipped, the next entry applied", EventTag::region_units,
       Json::array({{{"id", kWest}, {"owner", "7"}}, {{"id", kEast}, {"owner", 0}}}), 1, 0, true},
      {"a citys entry without an integer id is skipped", EventTag::citys,
       Json::array({{{"id", 1.5}, {"owner", 2}}, {{"id", kEast}, {"owner", 2}}}), 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each row keeps the warning count to that row's push.
    LogRecorder log;
    w.Push(c.tag, c.list);
    EXPECT_EQ(w.scene->GetRegionUnit(kWest), c.westOwner);
    EXPECT_EQ(w.scene->GetRegionUnit(kEast), c.eastOwner);
    EXPECT_EQ(log.Count(pf::LogLevel::Warning), c.warned ? 1 : 0);
  }
  // The redraw ran after the skipped region_units entry (the east drawn unowned); citys drew
  // nothing since.
  EXPECT_TRUE(Near(w.Fill(kEast), GameDef::RegionEmptyColor)) << "citys does not redraw";
  // The last citys row set the east's owner to 2 while its fill stayed empty. An empty
  // region_units list changes no owner but still triggers the redraw, so the fill now turns to
  // camp 2's D5453A.
  w.Push(EventTag::region_units, Json::array());
  EXPECT_TRUE(Near(w.Fill(kEast), Html("#D5453A")));
}

TEST(SceneRegionsTest, GetRegionUnitAndTheSeam) {
  RegionWorld w;
  w.Push(EventTag::region_units, Json::array({{{"id", kEast}, {"owner", 2}}}));
  // The rows separate three answers: -1 for a region the map does not have, 0 for a known region
  // without an owner, and the owner's id otherwise.
  struct Case {
    int region;
    int64_t owner;
  } cases[] = {{999, -1}, {kWest, 0}, {kEast, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    EXPECT_EQ(w.scene->GetRegionUnit(c.region), c.owner);
    EXPECT_EQ(WorldMapHooks::GetRegionUnit(c.region), c.owner);
  }
  // The owner equals the player's gid 2: the east's cells are the group's.
  Tiled& east = w.Cell(40, 20);
  // Column 40 lies in the east, owned by 2, and column 10 in the unowned west. Neither cell was
  // given a holder of its own, so the region's owner decides.
  EXPECT_TRUE(LogicHelper::IsGroupControl(&east));
  EXPECT_FALSE(LogicHelper::IsGroupControl(&w.Cell(10, 20)));
  // The hook answers through the living scene. After Dispose even the east, which gave 2 a moment
  // ago, reads like an unknown region.
  w.scene->Dispose();
  EXPECT_EQ(WorldMapHooks::GetRegionUnit(kEast), -1);
}

TEST(SceneRegionsTest, FlashingOutlines) {
  RegionWorld w;
  w.Push(EventTag::citys, Json::array({{{"id", kWest}, {"owner", 7}}, {{"id", kEast}, {"owner", 1}}}));
  const pf::Color half = Html("#3A7BD580");

  // A translucent camp colour: flashes to alpha 1 and back, three loops.
  w.scene->HighLightRange(kWest);
  ASSERT_TRUE(w.scene->flashRanges.contains(kWest));
  // Five ticks are enough to lift the alpha above its start of about 0.5 without ending the flash,
  // which leaves a running entry for the restart below.
  for (int i = 0; i < 5; ++i) w.scene->upDateRangeOutline();
  const RangeOutLineColor& running = w.scene->flashRanges.at(kWest);
  EXPECT_GT(running.curColor.a, half.a);
  EXPECT_TRUE(Near(w.Outline(kWest), running.curColor));
  // Highlighting a region that is already flashing starts over: the loop count returns to 0 and
  // the colour to the camp's own, rather than continuing from the half-raised alpha.
  w.scene->HighLightRange(kWest);
  // The entry is looked up again because the second highlight may have replaced it, which would
  // leave the earlier reference dangling.
  const RangeOutLineColor& restarted = w.scene->flashRanges.at(kWest);
  EXPECT_EQ(restarted.loopCount, 0);
  EXPECT_TRUE(Near(restarted.curColor, half));
  EXPECT_TRUE(Near(restarted.targetColor, pf::Color(half.r, half.g, half.b, 1)));
  int ticks = 0;
  // The entry removes itself when its loops are done; the tick limit turns a flash that never ends
  // into a failed check instead of a hang.
  while (w.scene->flashRanges.contains(kWest) && ticks < 10000) {
    w.scene->upDateRangeOutline();
    ++ticks;
  }
  EXPECT_LT(ticks, 10000);
  const pf::Color last = w.Outline(kWest);
  w.scene->upDateRangeOutline();
  EXPECT_TRUE(Near(w.Outline(kWest), last)) << "the outline keeps its last colour";

  // An opaque camp colour: every tick counts a loop, the entry goes on the fourth.
  w.scene->HighLightRange(kEast);
  // With alpha already 1 the start and target colours are equal, so every tick reaches its target
  // at once. The count goes 1, 2, 3, and the fourth tick removes the entry.
  for (int tick = 1; tick <= 4; ++tick) {
    w.scene->upDateRangeOutline();
    SCOPED_TRACE(tick);
    if (tick < 4) {
      ASSERT_TRUE(w.scene->flashRanges.contains(kEast));
      EXPECT_EQ(w.scene->flashRanges.at(kEast).loopCount, tick);
    } else {
      EXPECT_FALSE(w.scene->flashRanges.contains(kEast));
    }
  }
  // An unowned region flashes from the empty outline colour.
  w.Push(EventTag::region_units, Json::array({{{"id", kEast}, {"owner", 0}}}));
  w.scene->HighLightRange(kEast);
  EXPECT_TRUE(Near(w.scene->flashRanges.at(kEast).defaultColor, GameDef::RegionEmptyOutColor));
}

TEST(SceneRegionsTest, ACampColourThatDoesNotParseKeepsTheEmptyColoursWithOneWarning) {
  RegionWorld w;
  w.Distance(kMiddle);
  LogRecorder log;
  w.Push(EventTag::region_units, Json::array({{{"id", kWest}, {"owner", 9}}}));
  // The push, these three redraws and the highlight below all need the colour of camp 9, yet a
  // single warning is expected: a bad colour is reported once, not on each use.
  for (int i = 0; i < 3; ++i) w.scene->ResetRangeArea();
  w.scene->HighLightRange(kWest);
  EXPECT_TRUE(Near(w.Fill(kWest), GameDef::RegionEmptyColor));
  EXPECT_TRUE(Near(w.Outline(kWest), GameDef::RegionEmptyOutColor));
  EXPECT_TRUE(Near(w.scene->flashRanges.at(kWest).defaultColor, GameDef::RegionEmptyOutColor));
  EXPECT_EQ(log.Count(pf::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Has(pf::LogLevel::Warning, "zz12"));
}

// --- territories ------------------------------------------------------------------------------

TEST(SceneRegionsTest, TerritoryMeshesOutlineTheOutwardSides) {
  RegionWorld w;
  Tiled& one = w.Own(20, 5, 100, 5);
  Tiled& a = w.Own(24, 6, 101, 6);
  Tiled& b = w.Own(25, 6, 102, 6);
  Tiled& edge = w.Own(22, 0, 103, 8);
  Tiled& nogroup = w.Own(22, 3, 104, 0);
  w.Territories();
  ASSERT_EQ(w.scene->_areameshs.size(), 3u) << "groups 5, 6 and 8; the cell of group 0 in none";
  EXPECT_EQ(w.Pieces(one), (std::set<int>{30, 90, 150, 210, 270, 330}));
  EXPECT_FALSE(w.Pieces(a).contains(90)) << "the shared side";
  EXPECT_FALSE(w.Pieces(b).contains(270));
  EXPECT_EQ(w.Pieces(a).size(), 5u);
  EXPECT_EQ(w.Pieces(b).size(), 5u);
  // The cell lies in row 0, so some of its sides face off the map. Those get no piece, while sides
  // facing other cells keep theirs.
  EXPECT_LT(w.Pieces(edge).size(), 6u);
  EXPECT_FALSE(w.Pieces(edge).empty());
  EXPECT_TRUE(nogroup._linedic.empty());
  for (const auto& [key, data] : w.scene->_areameshs) {
    ASSERT_NE(w.Logic(data), nullptr);
    EXPECT_EQ(w.entity->GetEntity(data->Id())->node()->name(), "AreaMesh_blue");
  }
  auto* logic = w.Logic(w.scene->_areameshs.at(GameScene::TerritoryKey(false, 6)));
  // The mesh logic knows the cells of its own territory alone: (25, 6) is found, while (26, 6) is
  // on the map but gives null.
  EXPECT_EQ(logic->GetTiledByPos(25, 6), &b);
  EXPECT_EQ(logic->GetTiledByPos(26, 6), nullptr);
  EXPECT_TRUE(logic->GetAroundAngle(nullptr).empty());
}

TEST(SceneRegionsTest, CellsLeavingAndJoiningATerritory) {
  RegionWorld w;
  Tiled& a = w.Own(24, 6, 42, 2, 201);
  Tiled& b = w.Own(25, 6, 42, 2, 201);
  w.Territories();
  ASSERT_EQ(w.scene->_areameshs.size(), 1u);
  const auto data = w.scene->_areameshs.begin()->second;
  EXPECT_EQ(w.entity->GetEntity(data->Id())->node()->name(), "AreaMesh_green") << "the player's own";

  // b leaves; the neighbour (24, 7) is newly taken and marked by OnAddGrid of its key.
  b.contorller = {};
  b.SetTiledStatus(Tiled::kColorEmpty, Tiled::kColorEmpty);
  // The event must come before the cell is taken, because OnAddGrid leaves out cells the player
  // already holds. Taken first, (24, 7) would not be marked and its outline would not be
  // highlighted.
  AddGridArgsKey* add = AddGridArgsKey::Create("[24,7]");
  WorldMapHooks::OnAddGrid(nullptr, *add);
  pf::ReferencePool::Release(add);
  Tiled& c = w.Own(24, 7, 42, 2, 201);
  EXPECT_NE(std::find(w.scene->expictunit.begin(), w.scene->expictunit.end(), c.id), w.scene->expictunit.end());
  // One refresh handles both changes: it clears the cell that left, reopens its neighbour's side,
  // and uses up the mark on the new cell, which is why c is gone from expictunit at the end.
  w.scene->updateAreaMesh();
  EXPECT_TRUE(b._linedic.empty()) << "the cell that left";
  EXPECT_TRUE(w.Pieces(a).contains(90)) << "a's side towards b is outward now";
  ASSERT_FALSE(c._linedic.empty());
  for (const auto& [angle, piece] : c._linedic) EXPECT_EQ(piece->NeedLoop(), LineLoopType::HighLight);
  EXPECT_TRUE(c.NewControlline);
  EXPECT_EQ(std::find(w.scene->expictunit.begin(), w.scene->expictunit.end(), c.id), w.scene->expictunit.end());
}

TEST(SceneRegionsTest, PlayerAndGroupKeysStayApart) {
  RegionWorld w;
  w.Own(20, 5, 42, 3, 201);  // the player (id 42)
  w.Own(26, 8, 77, 42, 204);  // a foreign group whose id is 42
  w.Territories();
  EXPECT_EQ(w.scene->_areameshs.size(), 2u);
  // The flag is part of the key, true for the player and false for a group. Without it both
  // territories would fall under 42 and merge into one mesh.
  EXPECT_TRUE(w.scene->_areameshs.contains(GameScene::TerritoryKey(true, 42)));
  EXPECT_TRUE(w.scene->_areameshs.contains(GameScene::TerritoryKey(false, 42)));
}

TEST(SceneRegionsTest, AKeyGoneFromTheViewLosesItsPiecesAndKeepsItsEntry) {
  RegionWorld w;
  Tiled& gone = w.Own(20, 5, 100, 5);
  w.Own(26, 8, 101, 6);
  w.Territories();
  ASSERT_FALSE(gone._linedic.empty());
  // The owner alone is cleared and the cell keeps its area colour, so the pieces disappear because
  // of the missing owner and not because of a colour change.
  gone.contorller = {};
  w.scene->updateAreaMesh();
  EXPECT_TRUE(gone._linedic.empty());
  EXPECT_TRUE(w.scene->_areameshs.contains(GameScene::TerritoryKey(false, 5)));
}

TEST(SceneRegionsTest, ControlAreaAtZeroHidesEveryMesh) {
  RegionWorld w;
  w.Own(20, 5, 100, 5);
  w.Own(26, 8, 101, 6);
  w.Territories();
  // The ids are saved beforehand because the refresh empties _areameshs, and without them the test
  // could not ask whether the entities themselves are gone.
  std::vector<int> ids;
  for (const auto& [key, data] : w.scene->_areameshs) ids.push_back(data->Id());
  ASSERT_EQ(ids.size(), 2u);
  w.Level(kNear, "controlArea", 0);
  w.scene->updateAreaMesh();
  w.Frames(1);
  EXPECT_TRUE(w.scene->_areameshs.empty());
  for (int id : ids) EXPECT_FALSE(w.entity->HasEntity(id));
}

TEST(SceneRegionsTest, AHiddenMeshHandsItsCellsBackToTheMap) {
  RegionWorld w;
  Tiled& a = w.Own(24, 6, 100, 5);
  Tiled& b = w.Own(25, 6, 100, 5);
  w.Territories();
  Tiled& c = w.Own(24, 7, 100, 5);  // joins after the refresh
  // The marks make a look like a newly taken cell, whose pieces would normally be highlighted.
  // After the mesh is hidden the loop must still be None.
  w.scene->expictunit.push_back(a.id);
  a.NewControlline = true;
  const auto data = w.scene->_areameshs.at(GameScene::TerritoryKey(false, 5));
  w.entity->HideEntity(data->Id());
  w.Frames(1);
  // From the map's own owners (GetAroundAngle of the map), loop None: a sees c and b as its.
  for (Tiled* cell : {&a, &b, &c}) {
    SCOPED_TRACE(cell->id);
    // The mesh was built before c joined, so from its own cells a's side towards c would still be
    // outward. Comparing with the map's angles shows that the owners on the map were used.
    EXPECT_EQ(w.Pieces(*cell), [&] {
      std::vector<int> v = w.map->GetAroundAngle(cell);
      return std::set<int>(v.begin(), v.end());
    }());
    for (const auto& [angle, piece] : cell->_linedic) EXPECT_EQ(piece->NeedLoop(), LineLoopType::None);
  }
}

TEST(SceneRegionsTest, OnAddGridReadsOnlyAStrictKeyOnAMap) {
  RegionWorld w;
  w.Own(5, 8, 42, 2);  // the player's
  w.Own(6, 7, 77, 3);  // another player's
  auto add = [&](const char* key) {
    // The list is cleared before each key and returned as a copy, so every result holds the marks
    // of one event alone.
    w.scene->expictunit.clear();
    AddGridArgsKey* e = AddGridArgsKey::Create(key);
    w.scene->OnAddGrid(nullptr, *e);
    pf::ReferencePool::Release(e);
    return w.scene->expictunit;
  };
  // The expected marks are the cells within 2 of (5, 7), less those the player (42) holds. The
  // vectors are compared whole, so the order must match too.
  std::vector<int> expected;
  for (Tiled* cell : w.map->GetAreaTileds(std::array<int32_t, 2>{5, 7}, 2))
    if (cell->Handler() != 42) expected.push_back(cell->id);
  EXPECT_EQ(add("[5,7]"), expected);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), w.Cell(5, 8).id), 0);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), w.Cell(6, 7).id), 1);
  for (const char* bad : {"5,7", "[5,7", "[5;7]", "[5,7,1]", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(add(bad).empty());
  }
  // Both the phase and the fixture hold a pointer to the ground, so both are reset. A well-formed
  // key must then mark nothing.
  w.phase.ground.reset();
  w.map.reset();
  EXPECT_TRUE(add("[5,7]").empty()) << "no map";
}

}  // namespace
}  // namespace hm::test
