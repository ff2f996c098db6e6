// The player's notices on the map: the city moved or removed, the title level and the city's
// buildings.
#include <optional>
#include <string>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kBuildingCity = 3;

// The cell at the push's element `index` ([column, row]); null when it is missing or names no
// cell of the map.
Tiled* CellOf(pf::BaseEventArgs& e, size_t index, Ground& map) {
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || index >= push->Data().size()) return nullptr;
  const std::optional<std::vector<int32_t>> pos = JsonMapper::Position(push->Data()[index]);
  if (!pos || pos->size() < 2 || !map.Contains((*pos)[0], (*pos)[1])) return nullptr;
  return map.GetTiledByPos((*pos)[0], (*pos)[1]);
}

// Hides the city entity of the cell when it has one.
void HideCity(Tiled& cell) {
  pf::EntityComponent* entity = GameEntry::Entity();
  if (cell.building.tid != kBuildingCity || cell.Entityid == 0 || entity == nullptr) return;
  if (entity->HasEntity(cell.Entityid) || entity->IsLoadingEntity(cell.Entityid)) entity->HideEntity(cell.Entityid);
}

const Json* FirstObject(pf::BaseEventArgs& e) {
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || push->Data().empty() || !push->Data()[0].is_object()) return nullptr;
  return &push->Data()[0];
}

bool Empty(const Json& value) {
  return value.is_null() || ((value.is_object() || value.is_array() || value.is_string()) && value.empty());
}

}  // namespace

void GameScene::OnMoveCityDnoe(void*, pf::BaseEventArgs& e) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map) return;
  Tiled* to = CellOf(e, 0, *map);
  Tiled* from = CellOf(e, 1, *map);
  if (to == nullptr || from == nullptr) return;
  const MainPlayer* player = MainPlayer::Instance();
  if (player != nullptr && from->building.owner == player->id) HideCity(*from);
  if (CameraController* camera = CameraController::Instance()) camera->ResetDefaultPos(to->position);
  FireEvent(MoveCityArgs::Create(), false);
}

void GameScene::OnKickOut(void*, pf::BaseEventArgs& e) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map) return;
  if (Tiled* city = CellOf(e, 1, *map)) HideCity(*city);
}

void GameScene::OnTitleLevelUp(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstObject(e);
  MainPlayer* player = MainPlayer::Instance();
  if (item == nullptr || player == nullptr) return;
  auto it = item->find("title_lv");
  const std::optional<int32_t> level = it != item->end() ? JsonText::IntFromText(*it) : std::nullopt;
  if (level) player->title_lv = *level;
}

void GameScene::OnUpdateBuilding(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstObject(e);
  MainPlayer* player = MainPlayer::Instance();
  if (item == nullptr || player == nullptr) return;
  for (auto it = item->begin(); it != item->end(); ++it) {
    if (Empty(it.value())) continue;
    if (it.key() == "edifice") {
      player->UpdateBuildingEdifice(JsonText::Text(it.value()));
    } else if (it.key() == "queue") {
      player->UpdateBuildingQueue(JsonText::Text(it.value()));
    }
  }
  FireEvent(PlayerBuildingChangedArgs::Create(), false);
}

}  // namespace hm
