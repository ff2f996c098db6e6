// GameScene: region owners, the region overlay and 3D city borders, flashing outlines and the
// territory meshes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/config/CampConfig.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/AreaMeshSplitData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/utility/UT_Helper.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/AreaMeshSplit.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

// Tracks which camp owns each region and draws ownership on the map. Owner pushes fill regionUnit,
// and the overlay, the 3D city borders and the flashing outlines take their colours from it.
// Territory meshes work apart from that: cells in view are grouped by owner and each group feeds
// one mesh entity, remembered in _areameshs. OnAddGrid queues cell ids in expictunit, and the next
// mesh update that meets those cells marks them and takes them off the queue.
constexpr int kFlashLoops = 3;
constexpr float kFlashStep = 0.1f;
constexpr float kAlphaEpsilon = 0.001f;

// The objects of the push's first element; empty when it is not a list.
const nlohmann::ordered_json* PushList(pf::BaseEventArgs& e) {
  const auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || push->Data().empty() || !push->Data()[0].is_array()) return nullptr;
  return &push->Data()[0];
}

// Reads an entry's "id" and "owner"; false (logged) when either is not an integer.
bool ReadOwner(const nlohmann::ordered_json& entry, const char* push, int& id, int& owner) {
  const auto* idv = entry.is_object() && entry.contains("id") ? &entry["id"] : nullptr;
  const auto* ownerv = entry.is_object() && entry.contains("owner") ? &entry["owner"] : nullptr;
  // Numbers must be real JSON integers here; a text such as "12" is refused. The outputs are
  // written after both checks, so a refused entry leaves them unchanged.
  if (idv == nullptr || ownerv == nullptr || !idv->is_number_integer() || !ownerv->is_number_integer()) {
    pf::Log::Warning(pf::Cat("[GameScene.", push, "] entry without integer id and owner skipped: ", entry.dump()));
    return false;
  }
  id = idv->get<int>();
  owner = ownerv->get<int>();
  return true;
}

// The territory mesh template of a colour name.
std::string AreaMeshAsset(std::string_view colour) { return UT_Helper::Format(GameDef::AreaMesh, colour); }

}  // namespace

// --- region owners ------------------------------------------------------------------------------

int64_t GameScene::GetRegionUnit(int regionId) const {
  // The owning camp of the region (0 unowned), -1 for a region the scene does not know.
  const auto it = regionUnit.find(regionId);
  return it == regionUnit.end() ? -1 : it->second;
}

void GameScene::OnRegionUnits(void*, pf::BaseEventArgs& e) {
  if (const nlohmann::ordered_json* list = PushList(e)) {
    for (const auto& entry : *list) {
      int id = 0, owner = 0;
      if (ReadOwner(entry, "OnRegionUnits", id, owner)) regionUnit[id] = owner;
    }
  }
  // The redraw runs even when the push held no list, so the view then reflects the owners already
  // known.
  upDateRegionArea();
}

void GameScene::OnCityInfo(void*, pf::BaseEventArgs& e) {
  const nlohmann::ordered_json* list = PushList(e);
  if (list == nullptr) return;
  for (const auto& entry : *list) {
    int id = 0, owner = 0;
    // Owner 0 is ignored, so this push can set or change an owner but not clear one. It also does
    // not redraw; the new owner shows at the next region update.
    if (ReadOwner(entry, "OnCityInfo", id, owner) && owner > 0) regionUnit[id] = owner;
  }
}

std::optional<pf::Color> GameScene::CampColor(int camp) {
  const GameConfigComponent* tables = GameEntry::GameCfg();
  const CampConfig* row = tables != nullptr ? tables->GetConfig<CampConfig>(camp) : nullptr;
  if (row == nullptr) return std::nullopt;
  pf::Color colour;
  if (pf::Color::TryParseHtml(("#" + row->FactionColor).c_str(), colour)) return colour;
  // insert reports true the first time a camp is added, so a bad colour is logged once per camp
  // and not on each redraw.
  if (m_kBadCampColors.insert(camp).second)
    pf::Log::Warning(pf::Cat("[GameScene] camp ", camp, " has a FactionColor that does not parse: ", row->FactionColor));
  return std::nullopt;
}

// --- overlay and 3D borders ---------------------------------------------------------------------

void GameScene::upDateRegionArea() {
  const std::shared_ptr<Ground> map = GetGround();
  GroundLink* link = m_GroundLink.Get();
  // The two displays exclude each other. With the area line off, the overlay is hidden and the 3D
  // borders are refreshed on the cells in use; with it on, the borders around the view centre are
  // cleared and the overlay is drawn.
  if (!cityAreaLine()) {
    if (link != nullptr) link->HideRange();
    if (!map) return;
    for (int index : usingTileds) {
      if (!map->IsCityBorder(index)) continue;
      if (Tiled* cell = map->GetTiledByIndex(index)) RefreashCityBorder(*cell);
    }
    return;
  }
  if (map) {
    const int view = GetClientView();
    if (view > 0) {
      for (Tiled* cell : map->GetAreaPresidentTileds(cur_centerpos, view)) {
        if (map->IsCityBorder(cell->id)) cell->ClearCityBorder();
      }
    }
  }
  const bool hideUnowned = cityAreaMesh();
  const bool coloured = showCItyArea();
  for (const auto& [region, owner] : regionUnit) {
    pf::Color fill = GameDef::RegionEmptyColor;
    pf::Color outline = GameDef::RegionEmptyOutColor;
    if (owner != 0) {
      // An owner whose camp colour cannot be found keeps the empty colours set above, so the
      // region is still drawn.
      if (const std::optional<pf::Color> camp = CampColor(owner)) fill = outline = *camp;
    }
    // An unowned region is hidden when cityAreaMesh is on; an owned one is shown either way.
    if (link != nullptr) link->ShowRange(region, !(owner == 0 && hideUnowned));
    // This overrides the camp colours but not the visibility, so with colouring off an owned
    // region stays shown in the empty colours.
    if (!coloured) {
      fill = GameDef::RegionEmptyColor;
      outline = GameDef::RegionEmptyOutColor;
    }
    if (link != nullptr) link->SetRangeColor(region, fill, outline);
  }
}

// Finds the sides of a border cell that face another region and passes their angles on with one
// colour. That colour is the empty one for an unknown or unowned region, the group colour for the
// player's own group, and the enemy colour otherwise, also when there is no player.
void GameScene::RefreashCityBorder(Tiled& _tile) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map || !map->IsCityBorder(_tile.id)) return;
  pf::Color colour = GameDef::Region3DEmptyColor;
  if (const auto it = regionUnit.find(_tile.i32Region); it != regionUnit.end() && it->second != 0) {
    const MainPlayer* me = MainPlayer::Instance();
    colour = me != nullptr && me->IsSameGroup(it->second) ? GameDef::Region3DGroupColor : GameDef::Region3DEnemyColor;
  }
  std::vector<int> angles;
  for (Tiled* near : map->GetAreaTileds(_tile.pos, 1)) {
    if (near->i32Region == _tile.i32Region) continue;
    // nearbyint rounds halves to even in the default rounding mode.
    const int a = static_cast<int>(std::nearbyint(UT_Helper::GetAngle(near->position, _tile.position, pf::Vec3::forward())));
    // Brings the angle into 0 to 359, since % keeps the sign of a negative number. -90 becomes 270
    // and 360 becomes 0; the second round is needed below -360, where -450 first gives -90 and
    // then 270.
    angles.push_back(((a + 360) % 360 + 360) % 360);
  }
  _tile.RefreashCityBorder(angles, colour);
}

// --- flashing outlines ----------------------------------------------------------------------------

void GameScene::HighLightRange(int rangid) {
  pf::Color colour = GameDef::RegionEmptyOutColor;
  if (const auto it = regionUnit.find(rangid); it != regionUnit.end() && it->second != 0) {
    if (const std::optional<pf::Color> camp = CampColor(it->second)) colour = *camp;
  }
  pf::Color flash = colour;
  // The two colours differ in alpha alone, which is why upDateRangeOutline compares nothing but
  // alpha.
  flash.a = 1;
  // A region that is already flashing starts over, because its entry is replaced.
  flashRanges.insert_or_assign(rangid, RangeOutLineColor(colour, flash));
}

void GameScene::upDateRangeOutline() {
  if (flashRanges.empty()) return;
  GroundLink* link = m_GroundLink.Get();
  std::vector<int> done;
  for (auto& [region, f] : flashRanges) {
    // A flash past its loops is dropped at the next pass.
    if (f.loopCount >= kFlashLoops) {
      done.push_back(region);
      continue;
    }
    // Each pass covers a tenth of the remaining gap: from alpha 0.5 towards 1 it goes to 0.55,
    // then 0.595. The target is approached but not hit exactly, hence the epsilon below. The pace
    // depends on how often this is called, as no elapsed time enters.
    f.curColor = f.curColor + (f.targetColor - f.curColor) * kFlashStep;
    if (link != nullptr) link->SetRangeOutLineColor(region, f.curColor);
    if (std::fabs(f.curColor.a - f.flashColor.a) < kAlphaEpsilon) f.targetColor = f.defaultColor;
    if (std::fabs(f.curColor.a - f.defaultColor.a) < kAlphaEpsilon) {
      f.targetColor = f.flashColor;
      // A loop is counted when the alpha is back at the default, not when it reaches the flash
      // colour.
      ++f.loopCount;
    }
  }
  // Erasing inside the loop above would invalidate its iterator, so finished regions are collected
  // first.
  for (int region : done) flashRanges.erase(region);
}

// --- territories ------------------------------------------------------------------------------------

void GameScene::OnAddGrid(void*, pf::BaseEventArgs& e) {
  const auto* add = dynamic_cast<AddGridArgsKey*>(&e);
  const std::shared_ptr<Ground> map = GetGround();
  if (add == nullptr || !map) return;
  // The strict "[int,int]" key rule of the map; any other text gives no cell.
  Tiled* cell = map->GetTiledByKey(add->Key());
  if (cell == nullptr) return;
  const MainPlayer* me = MainPlayer::Instance();
  const int self = me != nullptr ? me->id : 0;
  for (Tiled* near : map->GetAreaTileds(cell->pos, 2)) {
    // Cells within 2 of the new one that the player does not handle are queued. With no player,
    // self is 0, so the cells with a nonzero handler are queued.
    if (near->Handler() != self) expictunit.push_back(near->id);
  }
}

// Rebuilds the groups from the cells in view, then matches them with the meshes that exist: new
// keys get an entity, known keys get a new cell list. With the control area off, all meshes are
// hidden and forgotten.
void GameScene::updateAreaMesh() {
  pf::EntityComponent* entities = GameEntry::Entity();
  if (!showControlArea()) {
    if (entities != nullptr) {
      for (const auto& [key, data] : _areameshs) {
        if (entities->HasEntity(data->Id())) entities->HideEntity(data->Id());
      }
    }
    _areameshs.clear();
    return;
  }
  const std::shared_ptr<Ground> map = GetGround();
  const int view = GetClientView();
  // Without a map or a view size the existing meshes stay as they are.
  if (!map || view <= 0) return;
  const MainPlayer* me = MainPlayer::Instance();
  struct Group {
    std::vector<pf::Ref<Tiled>> cells;
    std::string asset;
  };
  std::map<int64_t, Group> groups;
  for (Tiled* cell : map->GetAreaPresidentTileds(cur_centerpos, view)) {
    if (cell->Gid() < 1) continue;
    const int handler = cell->Handler();
    if (!cell->IsCanShowOwnEff() && handler <= 0) continue;
    const bool mine = me != nullptr && handler > 0 && me->IsSelf(handler);
    // The player's own cells are keyed by handler and all others by gid, so own territory forms a
    // mesh apart from that of the player's group.
    const int64_t key = mine ? TerritoryKey(true, handler) : TerritoryKey(false, cell->Gid());
    if (const auto it = std::find(expictunit.begin(), expictunit.end(), cell->id); it != expictunit.end()) {
      cell->NewControlline = true;
      // The id is removed once it is used, so one queued entry marks its cell one time.
      expictunit.erase(it);
    }
    Group& g = groups[key];
    g.cells.emplace_back(cell);
    // The last cell visited decides the group's asset, and it matters only when the mesh is first
    // created.
    g.asset = std::string(cell->TiledAreaPath());
  }
  // A key no longer in view loses its pieces; its entry stays.
  for (const auto& [key, data] : _areameshs) {
    // Indexing creates an empty group, so the loop below gives the mesh an empty cell list and
    // refreshes it.
    if (!groups.contains(key)) groups[key];
  }
  for (auto& [key, g] : groups) {
    const auto it = _areameshs.find(key);
    if (it == _areameshs.end()) {
      // With no entity service nothing is recorded in _areameshs, so the next update tries to
      // create the mesh again.
      if (g.cells.empty() || entities == nullptr) continue;
      auto data = std::make_shared<AreaMeshSplitData>(EntityExtension::GenerateSerialId(entities), std::move(g.cells),
                                                      LineLoopType::None);
      EntityExtension::ShowEntity<AreaMeshSplit>(entities, AreaMeshAsset(g.asset), EntityGroup::Tiled, data);
      _areameshs.emplace(key, std::move(data));
      continue;
    }
    // The data object was also handed to the entity, so the new cells are stored even if the
    // service does not hold the entity yet. RefreshMesh is called only on one it does hold.
    it->second->TargetTileds = std::move(g.cells);
    if (entities != nullptr && entities->HasEntity(it->second->Id())) {
      if (auto* logic = entities->GetEntity<AreaMeshSplit>(it->second->Id())) logic->RefreshMesh();
    }
  }
}

void GameScene::RefreshTiledAreaLins(Tiled* tiled) {
  const std::shared_ptr<Ground> map = GetGround();
  if (tiled == nullptr || !map) return;
  std::vector<Tiled*> cells = map->GetAreaTileds(tiled->pos, 1);
  for (const auto& p : tiled->building.pos_list) {
    if (Tiled* foot = map->GetTiledByPos(p[0], p[1])) {
      for (Tiled* near : map->GetAreaTileds(foot->pos, 1)) cells.push_back(near);
    }
  }
  // The areas around neighbouring footprint cells overlap, so ids are tracked and each cell's line
  // is refreshed once.
  std::unordered_set<int> done;
  for (Tiled* cell : cells) {
    if (done.insert(cell->id).second) cell->RefreshAreaLine(map->GetAroundAngle(cell), LineLoopType::None);
  }
}

}  // namespace hm
