// GameScene: the visible-area streaming and the reactions to a camera distance change.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/Building.h"
#include "foundation/records/TiledOwner.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/lua/LuaLiteral.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

// Hides the entity when the entity service shows it; the id becomes 0 either way.
void HideShown(int& entityId) {
  if (entityId == 0) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  // An entity still loading is hidden as well, since its id is about to be lost.
  if (entity != nullptr && (entity->HasEntity(entityId) || entity->IsLoadingEntity(entityId))) entity->HideEntity(entityId);
  entityId = 0;
}

}  // namespace

// Rebuilds what is visible around a centre: first terrain, then roads, mountains and borders, then
// the cells' models, and last the area mesh. The flags are read once at the top, so these layers
// follow one consistent set of switches during the call.
void GameScene::ResetCenterTiled(int posx, int posy) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map) return;
  const int r = GetClientView();
  if (r < 0) return;
  // The centre is stored after the map and radius checks, so a refused call keeps the old one.
  // OnCameraDistanceCells passes it back in to redraw the same place.
  cur_centerpos = {posx, posy};
  CameraController* camera = CameraController::Instance();
  const float distance = camera != nullptr ? camera->ViewDistance() : 0.0f;
  const bool G = showTileGround();
  const bool M3 = showMountain3D();
  const bool TM = showTileModel();
  const bool AL = cityAreaLine();

  if (G && GetStepLess(distance, "clickResponseType") >= 1) {
    map->RefreshTerrain(posx, posy, r);
  } else {
    map->ClearTerrain();
  }

  if (G) {
    // The square window, walked over the columns and rows inside the map only: the index
    // column + row * MAP_WIDTH of a column past the edge would name a cell of the next row.
    std::vector<int> roads;
    std::vector<int> mountains;
    // The window takes r cells before the centre and r - 1 after it. With r = 5, centre column 10
    // gives columns 5 to 14, while centre column 2 is clipped to 0 to 6. With r = 0 the last
    // column lies before the first and nothing is walked.
    const int firstColumn = std::max(posx - r, 0);
    const int lastColumn = std::min(posx + r - 1, Ground::MAP_WIDTH - 1);
    const int firstRow = std::max(posy - r, 0);
    const int lastRow = std::min(posy + r - 1, Ground::MAP_DEPTH - 1);
    for (int column = firstColumn; column <= lastColumn; ++column) {
      for (int row = firstRow; row <= lastRow; ++row) {
        const int index = column + row * Ground::MAP_WIDTH;
        if (map->IsPathVaild(index)) roads.push_back(index);
        const bool mountain = map->IsMountainTile(index);
        if (mountain) mountains.push_back(index);
        if (M3 && mountain) {
          if (Tiled* cell = map->GetTiledByIndex(index)) {
            cell->ResetGroundEntity(true);
            // Recording the index lets a later call with M3 off find this cell and release its
            // ground entity.
            usingTileds.insert(index);
          }
        }
        // Border cells are refreshed one by one here just when the city area line is off.
        if (!AL && map->IsCityBorder(index)) {
          if (Tiled* cell = map->GetTiledByIndex(index)) RefreashCityBorder(*cell);
        }
      }
    }
    if (showMountain2D()) map->RefreashMountainRange(mountains);
    map->RefreashRoad(roads);
  } else {
    map->ClearRoad();
  }
  if (!showMountain2D()) map->ClearMountainRange();
  if (!M3) {
    for (int index : usingTileds) {
      if (Tiled* cell = map->GetTiledByIndex(index)) cell->ReleaseGroundEntity();
    }
  }

  // Compares the cells in use with the new area. If 1, 2 and 3 were in use and the area is now 2,
  // 3 and 4, then 4 is added and gets its resource entity, 2 and 3 are left alone, and 1 moves to
  // dirtyTileds to be released.
  if (TM) {
    const std::vector<Tiled*> area = map->GetAreaTileds(cur_centerpos, r);
    std::unordered_set<int> inArea;
    inArea.reserve(area.size());
    for (Tiled* cell : area) {
      inArea.insert(cell->id);
      if (usingTileds.insert(cell->id).second) {
        // A cell that has come into view must not stay on the leaving list, or ReleaseLeaving
        // would strip what is shown next.
        dirtyTileds.erase(cell->id);
        cell->ResetResourceEntity(true);
      }
    }
    for (auto it = usingTileds.begin(); it != usingTileds.end();) {
      if (inArea.count(*it) == 0) {
        dirtyTileds.insert(*it);
        // erase returns the following iterator; advancing the erased one would be undefined
        // behaviour.
        it = usingTileds.erase(it);
      } else {
        ++it;
      }
    }
    ReleaseLeaving(*map);
    // ReleaseLeaving reads the set without changing it, so it is emptied here to keep these cells
    // from being released again next time.
    dirtyTileds.clear();
  } else {
    // Client entity ids are negative: those cells show their resource entity.
    for (int index : usingTileds) {
      Tiled* cell = map->GetTiledByIndex(index);
      if (cell != nullptr && cell->m_tiledLogic < 0) cell->ReleaseResourceEntity();
    }
  }
  updateAreaMesh();
}

void GameScene::ReleaseLeaving(Ground& map) {
  for (int index : dirtyTileds) {
    Tiled* cell = map.GetTiledByIndex(index);
    if (cell == nullptr) continue;
    cell->ReleaseTiledEntity();
    // The building and owner records are blanked before Start and RefreshFlag run, so neither call
    // finds the old values in the cell. HideShown then takes Entityid by reference and sets it to
    // 0.
    cell->building = Building{};
    cell->contorller = TiledOwner{};
    cell->Start();
    HideShown(cell->Entityid);
    cell->RefreshFlag(true);
    cell->ClearCityBorder();
  }
}

void GameScene::OnCameraDistance(void*, pf::BaseEventArgs&) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map) return;
  CameraController* camera = CameraController::Instance();
  const float distance = camera != nullptr ? camera->ViewDistance() : 0.0f;
  const int team = GetStepLess(distance, "team");
  // The team step is worked out once and handed to both the troop and the cell pass, so they agree
  // on it. The screen pass comes last, after the cells have been streamed again.
  OnCameraDistanceTroops(*map, team);
  OnCameraDistanceCells(*map, team);
  OnCameraDistanceScreen();
}

void GameScene::OnCameraDistanceCells(Ground& map, int team) {
  CameraController* camera = CameraController::Instance();
  const float distance = camera != nullptr ? camera->ViewDistance() : 0.0f;
  if (GroundLink* link = m_GroundLink.Get()) link->SetGroundActive(GetStepLess(distance, "mapground"), true);
  const int view = GetClientView();
  const bool M3 = showMountain3D();
  if (showTileModel()) {
    const bool empty = isInEmptyType();
    // The answers last for this one pass, so a new camera distance asks again for every type it
    // meets.
    std::unordered_map<std::string, bool> buildShown;
    const std::function<bool(Tiled&)> ask = [](Tiled& c) { return c.showBuildModel(); };
    for (Tiled* cell : map.GetAreaTileds(cur_centerpos, view)) {
      cell->OnCameraDis(empty, true, team > 0, M3);
      if (ShowBuildModel(*cell, buildShown, ask)) {
        ReBuildBuildings(*cell);
      } else {
        HideShown(cell->Entityid);
      }
    }
  } else if (mapIconScale()) {
    // Without tile models but with scaled icons, just the cells returned by GetAreaPresidentTileds
    // are updated, and no building is rebuilt or hidden.
    for (Tiled* cell : map.GetAreaPresidentTileds(cur_centerpos, view)) {
      cell->OnCameraDis(true, false, false, M3);
    }
  }
  upDateRegionArea();
  // Streaming runs again at the unchanged centre, because the view radius and the layer switches
  // may differ at the new distance.
  ResetCenterTiled(cur_centerpos[0], cur_centerpos[1]);
}

bool GameScene::ShowBuildModel(Tiled& cell, std::unordered_map<std::string, bool>& cache,
                               const std::function<bool(Tiled&)>& ask) {
  // try_emplace inserts false as a placeholder and reports whether the type was new. The first
  // cell of a type is asked and its answer overwrites the placeholder; for three cells of one
  // type, ask runs once and the other two take the stored result.
  auto [it, added] = cache.try_emplace(cell.GetStepLessType(), false);
  if (added) it->second = ask(cell);
  return it->second;
}

void GameScene::OnCameraDistanceScreen() {
  CameraController* camera = CameraController::Instance();
  if (camera == nullptr) return;
  const float distance = camera->ViewDistance();
  const int minimap = GetStepLess(distance, "minimap");
  const std::array<int, 2> c = camera->Camera2GroundTile();
  if (minimap <= 0) {
    // Inside the castle these interface events are held back, but an open map is still popped
    // below.
    if (!camera->MBIsInCastle()) {
      FireEvent(HideMainFaceBottomRight::Create(true), true);
      FireEvent(HideMainFaceTopRight::Create(true), true);
      FireEvent(CameraDisChangeHudArgs::Create(true), true);
    }
    // mapopen pairs the Lua Push with one Pop: repeated distance changes on the same side of the
    // threshold neither stack the map form nor pop it twice.
    if (mapopen) {
      RunLua("UIManager:GetInstance():Pop(UILayers.MAP,'MapUI')");
      mapopen = false;
    }
  } else {
    FireEvent(HideMainFaceBottomRight::Create(false), false);
    FireEvent(HideMainFaceTopRight::Create(false), false);
    if (!mapopen) {
      RunLua(pf::Cat("UIManager:GetInstance():Push(UILayers.MAP,'MapUI',", pf::LuaLiteral::Number(distance), ",",
                     pf::LuaLiteral::Integer(c[0]), ",", pf::LuaLiteral::Integer(c[1]), ")"));
      FireEvent(HideMainFaceTopRight::Create(false), false);
      FireEvent(CameraDisChangeHudArgs::Create(false), false);
      mapopen = true;
    }
  }
  FireEvent(HideMainFaceTopLeft::Create(minimap <= 0), false);

  pf::UIComponent* ui = GameEntry::UI();
  // A distance change ends a troop selection: the flag is cleared and the camera lets go of its
  // target before the form is closed.
  if (ui != nullptr && ui->HasUIForm(std::string_view(kTroopUIAsset))) {
    if (game != nullptr) game->IsSingleTroopSelect = false;
    camera->ClearTarget();
    if (pf::UIFormLogic* form = ui->GetUIForm(std::string_view(kTroopUIAsset))) ui->CloseUIForm(form);
  }
  // Lua is told of the change even when the minimap step stayed the same.
  RunLua(LuaCall("OnCameraDis",
                 {pf::LuaLiteral::Number(distance), pf::LuaLiteral::Integer(c[0]), pf::LuaLiteral::Integer(c[1])}));
}

}  // namespace hm
