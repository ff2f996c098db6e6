// The player's notices on the map: the city moved or removed, the title level, the city's
// buildings, tower hits, the notification counters and the formation answers.
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/MessageConfig.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/records/MessageModel.h"
#include "foundation/time/TimeComponent.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/BuildLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kBuildingCity = 3;
// This value and the next are compared with the type of a MessageConfig row; they are not message
// ids.
constexpr int kMessageSustained = 2;
constexpr int kMessageMail = 3;
constexpr int kMessageMailLimit = 3;
// A message id, not a type: it is tested only inside the sustained branch of OnReceiveMsg.
constexpr int kMessageTroopWarning = 501;

// The cell of a [column, row] value; null when it is no position or names no cell.
Tiled* CellAt(Ground& map, const Json& value) {
  const std::optional<std::vector<int32_t>> pos = JsonMapper::Position(value);
  if (!pos || pos->size() < 2 || !map.Contains((*pos)[0], (*pos)[1])) return nullptr;
  return map.GetTiledByPos((*pos)[0], (*pos)[1]);
}

// The cell at the push's element `index` ([column, row]); null when it is missing or names no
// cell of the map.
Tiled* CellOf(pf::BaseEventArgs& e, size_t index, Ground& map) {
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || index >= push->Data().size()) return nullptr;
  return CellAt(map, push->Data()[index]);
}

// Hides the city entity of the cell when it has one.
void HideCity(Tiled& cell) {
  pf::EntityComponent* entity = GameEntry::Entity();
  // An Entityid of 0 counts as having no entity, and cells with any other building are left alone.
  if (cell.building.tid != kBuildingCity || cell.Entityid == 0 || entity == nullptr) return;
  // An entity that is still loading is hidden as well; otherwise the city could show up once its
  // load had finished.
  if (entity->HasEntity(cell.Entityid) || entity->IsLoadingEntity(cell.Entityid)) entity->HideEntity(cell.Entityid);
}

// The result points into the event's own data, so it must not be kept after the handler returns.
const Json* FirstObject(pf::BaseEventArgs& e) {
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || push->Data().empty() || !push->Data()[0].is_object()) return nullptr;
  return &push->Data()[0];
}

// A client entity the entity service shows, as T; null otherwise.
template <class T>
T* ShownAs(pf::EntityComponent* entity, int id) {
  // Ids of 0 and above give null before the service is asked, so callers may pass 0 for "no
  // entity".
  return entity != nullptr && id < 0 ? entity->GetEntity<T>(id) : nullptr;
}

// Numbers and booleans never count as empty, so 0 and false are treated as real values.
bool Empty(const Json& value) {
  return value.is_null() || ((value.is_object() || value.is_array() || value.is_string()) && value.empty());
}

}  // namespace

// Element 0 of the push is the new cell and element 1 the old one. If either cannot be resolved,
// nothing changes: no entity is hidden, the camera stays and no event is fired.
void GameScene::OnMoveCityDnoe(void*, pf::BaseEventArgs& e) {
  const std::shared_ptr<Ground> map = GetGround();
  if (!map) return;
  Tiled* to = CellOf(e, 0, *map);
  Tiled* from = CellOf(e, 1, *map);
  if (to == nullptr || from == nullptr) return;
  const MainPlayer* player = MainPlayer::Instance();
  // Ownership is read from the old cell, so that cell must still carry the player's building
  // record when the push is handled.
  if (player != nullptr && from->building.owner == player->id) HideCity(*from);
  if (CameraController* camera = CameraController::Instance()) camera->ResetDefaultPos(to->position);
  FireEvent(MoveCityArgs::Create(), false);
}

// Unlike the move handler, this has no owner check: a city of any player on the cell at element 1
// is hidden.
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
  // A push without title_lv, or with a value that does not parse as an integer, leaves the current
  // level as it was.
  if (level) player->title_lv = *level;
}

void GameScene::OnUpdateBuilding(void*, pf::BaseEventArgs& e) {
  const Json* item = FirstObject(e);
  MainPlayer* player = MainPlayer::Instance();
  if (item == nullptr || player == nullptr) return;
  for (auto it = item->begin(); it != item->end(); ++it) {
    // An empty value is skipped and so does not overwrite what the player already has. The keys
    // are handled independently, so a push may bring edifice, queue or both.
    if (Empty(it.value())) continue;
    if (it.key() == "edifice") {
      player->UpdateBuildingEdifice(JsonText::Text(it.value()));
    } else if (it.key() == "queue") {
      player->UpdateBuildingQueue(JsonText::Text(it.value()));
    }
  }
  FireEvent(PlayerBuildingChangedArgs::Create(), false);
}

// Reads the troop id from item[1] and the tower's cell from item[2]; item[0] is not used. The
// effect is played only if both the tower and the troop have a shown client entity.
void GameScene::OnTowerBattle(void*, pf::BaseEventArgs& e) {
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  const std::shared_ptr<Ground> map = GetGround();
  pf::EntityComponent* entity = GameEntry::Entity();
  if (push == nullptr || push->Data().empty() || !map || entity == nullptr) return;
  const Json& item = push->Data()[0];
  if (!item.is_array() || item.size() < 3) return;
  const std::optional<int64_t> guid = JsonText::LongFromText(item[1]);
  Tiled* tower = CellAt(*map, item[2]);
  if (!guid || tower == nullptr) return;
  BuildLogic* build = ShownAs<BuildLogic>(entity, tower->Entityid);
  if (build == nullptr) return;
  int troopEntity = map->GetTroopEntityId(*guid);
  // A negative id can be used directly. Otherwise the troop is looked for on the cell where it has
  // stopped, and the entity id is taken from that cell; 0 stands for not found and makes ShownAs
  // return null.
  if (troopEntity >= 0) {
    const Tiled* stop = map->GetOnStopTroop(*guid);
    troopEntity = stop != nullptr ? stop->GetTroopEntityByTroopId(*guid) : 0;
  }
  TroopLogic* troop = ShownAs<TroopLogic>(entity, troopEntity);
  if (troop == nullptr) return;
  pf::Node* hit = troop->FX_hit();
  // A troop without a hit node is targeted at its own transform instead.
  build->PlayTowerHit(tower->building.id, hit != nullptr ? hit->transform() : troop->transform());
}

// The type of the message's config row decides what happens: mail messages are appended to a list,
// sustained ones update a current state, and other types or ids without a row are ignored.
void GameScene::OnReceiveMsg(void*, pf::BaseEventArgs& e) {
  auto* push = dynamic_cast<NetworkEventArgs*>(&e);
  if (push == nullptr || push->Data().empty() || push->Data()[0].is_null()) return;
  const std::vector<Json>& data = push->Data();
  const std::optional<int32_t> id = JsonText::IntFromText(data[0]);
  const GameConfigComponent* cfg = GameEntry::GameCfg();
  const MessageConfig* row = id && cfg != nullptr ? cfg->GetConfig<MessageConfig>(*id) : nullptr;
  if (row == nullptr) return;
  if (row->type == kMessageMail) {
    int same = 0;
    for (const MessageModel::Message& mail : MessageModel::MailMessages) {
      if (!mail.empty() && JsonText::IntFromText(mail[0]) == id) ++same;
    }
    // With two stored entries of the same id a third is still added; with three the new one is
    // dropped and the older ones stay.
    if (same >= kMessageMailLimit) return;
    MessageModel::Message entry(data.begin(), data.end());
    const TimeComponent* time = GameEntry::TimeComp();
    // The server time goes in as the last element, after all elements of the push, or 0 if there
    // is no time service.
    entry.emplace_back(time != nullptr ? time->GetServerUnix() : 0);
    MessageModel::MailMessages.push_back(std::move(entry));
  } else if (row->type == kMessageSustained) {
    if (data.size() < 2) return;
    const Json& body = data[1];
    if (*id == kMessageTroopWarning) {
      // Each warning push replaces the whole set. After a body of [7, 9] exactly 7 and 9 remain,
      // and a body that is not an array leaves the set empty because the clearing comes first.
      MessageModel::SusMessagesWarning.clear();
      if (!body.is_array()) return;
      for (const Json& value : body) {
        if (const std::optional<int64_t> guid = JsonText::LongFromText(value)) MessageModel::SusMessagesWarning.emplace(*guid, 1);
      }
      return;
    }
    // The remaining sustained messages carry [position, count] as their body. The size checks come
    // before the indexing, so a short or malformed body ends in the log entry below.
    const std::optional<std::vector<int32_t>> at = body.is_array() && !body.empty() ? JsonMapper::Position(body[0]) : std::nullopt;
    const std::optional<int32_t> count = body.is_array() && body.size() >= 2 ? JsonText::IntFromText(body[1]) : std::nullopt;
    if (!at || at->size() < 2 || !count) {
      pf::Log::Error(pf::Cat("[GameScene.OnReceiveMsg] Message ", *id, " skipped: ", body.dump()));
      return;
    }
    // Packs the cell into one key: column 12, row 345 gives 120345. Keys are unique as long as
    // rows stay within 0 to 9999, and widening before the multiplication keeps it from overflowing
    // 32 bits.
    const int64_t key = static_cast<int64_t>((*at)[0]) * 10000 + (*at)[1];
    const int32_t n = count.value_or(0);
    // A count of 0 removes the cell's entry; any other count overwrites the old one and is not
    // added to it.
    if (n == 0) {
      MessageModel::SusMessagesError.erase(key);
    } else {
      MessageModel::SusMessagesError[key] = n;
    }
  }
}

// The formation answers ("ok" or the server's reason) change nothing on the map: the answer
// is discarded.
void GameScene::OnTroopHeroOnFormation(void*, pf::BaseEventArgs&) {}
// The empty handlers are still needed, because Subscribe binds each of them by its member pointer.
void GameScene::OnTroopHeroOffFormation(void*, pf::BaseEventArgs&) {}
void GameScene::OnTroopHeroSwitchHeroFormation(void*, pf::BaseEventArgs&) {}
void GameScene::OnTroopHeroAddHpFormation(void*, pf::BaseEventArgs&) {}

}  // namespace hm
