// The map's own displays: terrain tiles of the visible window, the selection effect and the
// tutorial's control effect.
#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/config/TilesConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/AssetUtility.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/TiledData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/gfx/RD_Gfx.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledLogic.h"
#include "worldmap/model/Ground.h"

namespace hm {

namespace {

// A cell whose terrain equals this value gets the asset kPasture3 in RefreshTerrain; other values
// get kPasture2.
constexpr int kPastureTerrain = 72;
constexpr int kMainCity = 3;

}  // namespace

// --- terrain tiles -------------------------------------------------------------------------------

void Ground::RefreshTerrain(int posx, int posy, int view) {
  // The refresh works as a difference against TiledDatas, which maps a cell index to the entity id
  // shown for it: entries that left the window are dropped first, then cells without an entry are
  // filled in. With view 2, moving from column 10 to 11 turns columns 8 to 11 into 9 to 12, so
  // column 8 goes, column 12 comes and the tiles between are left alone.
  if (!IsFileMap()) return;
  _lastrefreshIndex = posx + posy * m_Width;
  // The window walks columns and rows inside the map, so no tile wraps onto a neighbouring row.
  auto inWindow = [&](int index) {
    // The window is half open: view 2 around column 10 covers columns 8 to 11, twice view per
    // axis. The fill loops below use the same bounds; if the two differed, a tile could be created
    // and dropped again by the next refresh.
    const Pos p = Index2TiledPos(index);
    return p[0] >= posx - view && p[0] < posx + view && p[1] >= posy - view && p[1] < posy + view;
  };
  pf::EntityComponent* entities = GameEntry::Entity();
  for (auto it = TiledDatas.begin(); it != TiledDatas.end();) {
    if (inWindow(it->first)) {
      ++it;
      continue;
    }
    // An entity still loading has to be hidden too, otherwise it would appear later with no entry
    // in TiledDatas to remove it by.
    if (entities != nullptr && (entities->HasEntity(it->second) || entities->IsLoadingEntity(it->second)))
      entities->HideEntity(it->second);
    // The entry goes even when there is no entity service; erase hands back the next iterator,
    // since the current one is no longer valid.
    it = TiledDatas.erase(it);
  }
  // This exit comes after the removal, so entries outside the window are dropped even when nothing
  // new can be shown.
  if (entities == nullptr || m_mapbuffer.GetTop() == 0) return;
  // Both paths are static and so resolved once, on the first refresh that gets this far.
  static const std::string kPasture3 = AssetUtility::GetEntityAsset("HexTile_Pasture3");
  static const std::string kPasture2 = AssetUtility::GetEntityAsset("HexTile_Pasture2");
  for (int y = std::max(posy - view, 0); y < posy + view && y < m_Depth; ++y) {
    for (int x = std::max(posx - view, 0); x < posx + view && x < m_Width; ++x) {
      const int index = x + y * m_Width;
      // A cell with an entry is skipped, which keeps one entity per cell across overlapping
      // refreshes.
      if (index >= m_CellCount || TiledDatas.contains(index)) continue;
      // A cell not yet created has no building: its record gives the same ids.
      int tid = 0, configId = 0, terrain = 0;
      pf::Vec3 at;
      if (const Tiled* cell = GetPresidentTiledByPos(x, y)) {
        tid = cell->Tid();
        configId = cell->i32Configid();
        terrain = cell->i32Terrain();
        at = cell->position;
      } else {
        const MapTileData record = GetTileData(index);
        tid = record.Tid;
        configId = record.i32ConfigID;
        terrain = record.i32Terrain;
        at = record.v3Position;
      }
      const int id = EntityExtension::GenerateSerialId(entities);
      auto data = std::make_shared<TiledData>(id, index, at, std::vector<int>{x, y}, tid, configId);
      // The index is recorded only for a non-zero result, so a cell that could not be shown has no
      // entry and is tried again at the next refresh that covers it.
      if (EntityExtension::ShowEntity<TiledLogic>(entities, terrain == kPastureTerrain ? kPasture3 : kPasture2,
                                                  EntityGroup::Tiled, data) != 0)
        TiledDatas.emplace(index, id);
    }
  }
}

// Hides the tiles that are present or loading, then forgets all entries, so that the next
// RefreshTerrain fills its whole window again.
void Ground::ClearTerrain() {
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities != nullptr) {
    for (const auto& [index, id] : TiledDatas) {
      if (entities->HasEntity(id) || entities->IsLoadingEntity(id)) entities->HideEntity(id);
    }
  }
  TiledDatas.clear();
}

// --- selection and tutorial effects ----------------------------------------------------------------

void Ground::EffectPose(Tiled& cell, pf::Vec3& position, pf::Quat& rotation) {
  // Works out where an effect for this cell stands and how it is turned. The yaw comes from the
  // cell's building, given the bridge target's cell if there is one; a cell without a config row
  // gets no rotation. The position is the building's centre cell when that resolves, so picking an
  // outer cell of a larger building still centres the effect, and the cell's own position
  // otherwise.
  const auto* target = cell.BridgeTarget();
  const Tiled* first = target != nullptr ? GetTiledByPos((*target)[0], (*target)[1]) : nullptr;
  rotation = cell.TilesConfig() != nullptr ? pf::Quat::Euler(0, cell.BuildingYaw(first), 0) : pf::Quat::identity();
  position = cell.position;
  const auto& centre = cell.building.center;
  if (centre.size() >= 2) {
    if (const Tiled* c = GetTiledByPos(centre[0], centre[1])) position = c->position;
  }
}

void Ground::SetSelectEffect(Tiled* hitTiled, bool bInTutorial) {
  // Deselecting deactivates the instances but keeps them in m_selectDic, so that a later selection
  // can reuse them without a load.
  if (hitTiled == nullptr) {
    for (auto& [path, effect] : m_selectDic) {
      if (pf::Node* node = effect.Get()) node->SetActive(false);
    }
    return;
  }
  // The asset is chosen in rising priority: the general one for the mode, then the config row's
  // route outside the tutorial, and last the main city's own, which replaces either.
  std::string asset(bInTutorial ? GameDef::FX_WorldMap_Tutorial_Tiled_Select : GameDef::FX_WorldMap_SelectedLand_01);
  const TilesConfig* row = hitTiled->TilesConfig();
  if (row != nullptr && !bInTutorial && !row->SelectedVFXRoute.empty()) asset = row->SelectedVFXRoute;
  // A cell without a building counts as type 1. The value is also stored in the load request,
  // where the success callback compares it with the type selected by then.
  m_selecttiledtype = hitTiled->building.tid > 0 ? hitTiled->building.tid : 1;
  if (m_selecttiledtype == kMainCity)
    asset = bInTutorial ? GameDef::FX_WorldMap_Tutorial_MainCity_Select : GameDef::FX_WorldMap_SelectedLand_07;
  pf::Vec3 position;
  pf::Quat rotation;
  EffectPose(*hitTiled, position, rotation);

  bool loaded = false;
  for (auto& [path, effect] : m_selectDic) {
    pf::Node* node = effect.Get();
    // An instance that no longer exists does not count as loaded, so its asset is requested again
    // and the callback replaces the dead reference.
    if (node == nullptr) continue;
    if (path != asset) {
      node->SetActive(false);
      continue;
    }
    loaded = true;
    node->transform()->SetPosition(position);
    node->transform()->SetRotation(rotation);
    // Switching off first makes the activation a real change; for a node that is already active,
    // SetActive(true) alone would just leave the effect running at its new place.
    node->SetActive(false);
    node->SetActive(true);
  }
  if (loaded) return;
  QueuedResourceComponent* resource = GameEntry::Resource();
  if (resource == nullptr) {
    pf::Log::Warning(pf::Cat("Ground: no resource service for the selection effect ", asset));
    return;
  }
  LoadAssetCallbacks callbacks;
  // The callback may run after the map is gone, so it holds a weak pointer and locks it before
  // touching any member.
  callbacks.LoadAssetSuccessCallback = [self = std::weak_ptr<Ground*>(m_Self)](const std::string& name,
                                                                              pf::Object* loadedAsset, float,
                                                                              const std::any& userData) {
    // Nothing made of it: the asset goes back to the queue, which keeps or frees it.
    const auto release = [loadedAsset] {
      if (QueuedResourceComponent* queue = GameEntry::Resource()) queue->UnloadAsset(loadedAsset);
    };
    const std::shared_ptr<Ground*> ground = self.lock();
    const auto* request = std::any_cast<SelectData>(&userData);
    const auto* source = dynamic_cast<const pf::Node*>(loadedAsset);
    if (!ground || request == nullptr || source == nullptr) {
      release();
      return;
    }
    Ground& map = **ground;
    auto existing = map.m_selectDic.find(name);
    // A result is dropped if another building type has been selected since the request, or if an
    // earlier load already filled this name: a second instance would overwrite the reference to
    // the first and leave that one in the scene with nothing to hide it.
    if (map.m_selecttiledtype != request->SelectType || (existing != map.m_selectDic.end() && existing->second.Get())) {
      release();
      return;
    }
    pf::Node* instance = pf::Instantiate(*source);
    if (instance == nullptr) {
      release();
      return;
    }
    instance->transform()->SetPosition(request->SelectPos);
    instance->transform()->SetRotation(request->quaternion);
    map.m_selectDic[name] = pf::Ref<pf::Node>(instance);
  };
  callbacks.LoadAssetFailureCallback = [](const std::string& name, LoadResourceStatus, const std::string& message,
                                          const std::any&) {
    pf::Log::Warning(pf::Cat("Ground: selection effect ", name, " failed to load: ", message));
  };
  // The pose travels with the request, because position and rotation are locals that end with this
  // call.
  resource->LoadAsset(asset, &pf::AssetType::Of<pf::Node>(), 0, callbacks,
                      SelectData{m_selecttiledtype, position, rotation});
}

void Ground::TutorialSelectTiled(int x, int y, bool bSelect) {
  Tiled* cell = GetTiledByPos(x, y);
  if (cell == nullptr) return;
  // Deselecting passes null and so hides all stored selection effects, not just this cell's; the
  // coordinates must still name a cell for that to happen.
  SetSelectEffect(bSelect ? cell : nullptr, bSelect);
}

// Places an effect on the player's city cell and returns the id from RegisterGfx, or 0 when the
// path is empty or the city position, its cell or the service is missing.
int Ground::TutorialShowControlGfx(const std::string& kGfxAssetPath) {
  if (kGfxAssetPath.empty()) return 0;
  const MainPlayer* player = MainPlayer::Instance();
  if (player == nullptr || !player->city_pos || player->city_pos->size() < 2) return 0;
  Tiled* cell = GetTiledByPos((*player->city_pos)[0], (*player->city_pos)[1]);
  GfxComponent* gfx = GameEntry::GfxComponent();
  if (cell == nullptr || gfx == nullptr) return 0;
  pf::Vec3 position;
  pf::Quat rotation;
  EffectPose(*cell, position, rotation);
  // The effect is registered at zero and gets its real pose in the callback, which looks it up by
  // id. The pose is captured by value, so the callback does not depend on this call's locals.
  return gfx->RegisterGfx(kGfxAssetPath, nullptr, pf::Vec3::zero(), [position, rotation](int id) {
    GfxComponent* effects = GameEntry::GfxComponent();
    RD_Gfx* effect = effects != nullptr ? effects->FindGfxData(id) : nullptr;
    if (effect == nullptr || effect->transform() == nullptr) return;
    effect->transform()->SetPosition(position);
    effect->transform()->SetRotation(rotation);
  });
}

}  // namespace hm
