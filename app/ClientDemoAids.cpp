/*
 * Connects scripted runs with the live game in two ways. The input script gets an action that
 * fires a network request and conditions that read the state of map, troops and assets whenever
 * they are asked. The log handlers and TroopTrace work the other way round: they wait on the event
 * bus and turn matching events into log lines. A request sent by the script uses the same event
 * that LogRequest handles, so it is logged like the game's own.
 */
#include "app/ClientDemoAids.h"

#include <any>
#include <charconv>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"
#include "platform/engine/InputScript.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/OpenUIFormSuccessEventArgs.h"
#include "platform/framework/ProcedureComponent.h"
#include "link/procedure/ProcedureGame.h"
#include "ui/helper/DialogData.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {

// Arguments are added only for "see" and "op" without an operation: "op" with [1,2] gives "op
// [1,2]", while "op" with operation "x" gives "op:x" and leaves them out. A tag added here must
// also be added in LogRequest, which otherwise passes an empty text.
std::string ClientDemoAids::RequestLine(const std::string& tag, const std::string& oper, const std::string& argsJson) {
  std::string line = pf::Cat("[hexmarch] request sent: ", tag);
  if (!oper.empty()) line += ":" + oper;
  if ((tag == "see" || tag == "op") && oper.empty()) line += " " + argsJson;
  return line;
}

void ClientDemoAids::LogRequest(void*, pf::BaseEventArgs& args) {
  // The cast is unchecked and relies on the handler being subscribed under
  // NetworkSendEventArgs::EventId.
  const auto& packet = static_cast<NetworkSendEventArgs&>(args).Packet();
  if (!packet) return;
  std::string argsJson;
  if (packet->Tag == "see" || packet->Tag == "op") {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& a : packet->Args) list.push_back(a);
    argsJson = list.dump();
  }
  pf::Log::Info(RequestLine(packet->Tag, packet->Oper, argsJson));
}

void ClientDemoAids::LogDialog(void*, pf::BaseEventArgs& args) {
  const std::any& data = static_cast<pf::OpenUIFormSuccessEventArgs&>(args).UserData();
  // The pointer form of any_cast gives null for forms opened with other data, so those are passed
  // over without an exception.
  const auto* dialog = std::any_cast<std::shared_ptr<DialogData>>(&data);
  if (dialog == nullptr || *dialog == nullptr) return;
  const std::string& key = (*dialog)->m_kContentKey;
  pf::Log::Info(pf::Cat("[hexmarch] dialog: ", key.empty() ? std::string("(no key)") : key));
}

void ClientDemoAids::RegisterActions(pf::InputScript& input) {
  input.RegisterAction("send", [](const std::string& argJson) {
    using Json = NetworkSendEventArgs::Json;
    // Parsing without exceptions turns bad JSON into a discarded value, which is not an array, so
    // the test below covers it too. ["see",[3]] passes; ["see"] and ["",[]] are refused.
    const Json arg = Json::parse(argJson, nullptr, false);
    if (!arg.is_array() || arg.size() != 2 || !arg[0].is_string() || arg[0].get_ref<const std::string&>().empty() ||
        !arg[1].is_array()) {
      pf::Log::Error(pf::Cat("[hexmarch] send needs [name, [args...]]: ", argJson));
      return false;
    }
    pf::EventComponent* bus = GameEntry::Event();
    if (bus == nullptr) return false;
    std::vector<Json> args(arg[1].begin(), arg[1].end());
    bus->Fire(nullptr, NetworkSendEventArgs::Create(arg[0].get<std::string>(), std::move(args)));
    return true;
  });
}

namespace {

// The whole text must be one number in range: "-5" passes, while "12x", "+5", an empty text and a
// value beyond 64 bits fail.
bool ParseInt(std::string_view text, int64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

bool ClientDemoAids::MapReady() {
  pf::ProcedureComponent* procedure = GameEntry::Procedure();
  auto* game = procedure != nullptr ? dynamic_cast<ProcedureGame*>(procedure->CurrentProcedure()) : nullptr;
  if (game == nullptr || game->ground == nullptr) return false;
  std::shared_ptr<GameScene> scene = GameScene::Instance();
  // Comparing both the phase and its map keeps a scene that still belongs to another phase or map
  // from counting as ready.
  return scene->game == game && scene->GetGround() == game->ground;
}

bool ClientDemoAids::TroopParked(const std::string& arg) {
  const size_t at = arg.find('@');
  // The comma is looked for from the '@' on. "12@3,4" has them at 4 and 2, which gives guid 12, x
  // 3 and y 4.
  const size_t comma = arg.find(',', at == std::string::npos ? 0 : at);
  int64_t guid = 0, x = 0, y = 0;
  // The position tests come first because substr would throw on a start past the end. A malformed
  // argument makes the condition false, with no message.
  if (at == std::string::npos || comma == std::string::npos ||
      !ParseInt(std::string_view(arg).substr(0, at), guid) ||
      !ParseInt(std::string_view(arg).substr(at + 1, comma - at - 1), x) ||
      !ParseInt(std::string_view(arg).substr(comma + 1), y)) {
    return false;
  }
  std::shared_ptr<Ground> map = GameScene::Instance()->GetGround();
  Tiled* cell = map != nullptr ? map->GetOnStopTroop(guid) : nullptr;
  return cell != nullptr && cell->pos[0] == x && cell->pos[1] == y;
}

bool ClientDemoAids::AssetsIdle() {
  const QueuedResourceComponent* queue = GameEntry::Resource();
  const pf::EntityComponent* entities = GameEntry::Entity();
  // A missing component counts as not idle, so a script that waits does not go on before the scene
  // is set up.
  return queue != nullptr && entities != nullptr && queue->WaitingCount() == 0 && queue->AnswerCount() == 0 &&
         entities->GetAllLoadingEntityIds().empty();
}

void ClientDemoAids::RegisterConditions(pf::InputScript& input) {
  input.RegisterCondition("map_ready", [](const std::string&) { return MapReady(); });
  input.RegisterCondition("assets_idle", [](const std::string&) { return AssetsIdle(); });
  input.RegisterCondition("troop_parked", [](const std::string& arg) { return TroopParked(arg); });
}

// The subscription is the last member, so the clock and the map of seen troops exist before an
// event can arrive and are destroyed after it has ended.
ClientDemoAids::TroopTrace::TroopTrace(pf::EventComponent& bus, std::function<double()> seconds)
    : m_kSeconds(std::move(seconds)),
      m_kSubscription(bus, TroopChangedArgs::EventId, pf::EventHandler::Of<&TroopTrace::OnTroopChanged>(this)) {}

void ClientDemoAids::TroopTrace::OnTroopChanged(void*, pf::BaseEventArgs& e) {
  const int64_t guid = static_cast<TroopChangedArgs&>(e).Guid();
  MainPlayer* player = MainPlayer::Instance();
  if (player == nullptr || !player->troops) return;
  const std::string key = std::to_string(guid);
  // Tested before the lookup, so a troop that is not in the player's own table is skipped.
  if (!player->troops->ContainsKey(key)) return;
  const Troop& troop = (*player->troops)[key];
  const std::vector<int32_t> pos = troop.cur_pos ? *troop.cur_pos : std::vector<int32_t>{};
  auto [it, added] = m_kSeen.try_emplace(guid);
  // The first sighting is logged even when the position is empty and the status 0, which would
  // equal a fresh entry; later events are logged only on a change.
  if (!added && it->second.pos == pos && it->second.status == troop.status) return;
  it->second = {pos, troop.status};
  std::string where = "[]";
  if (pos.size() >= 2) where = pf::Cat("[", pos[0], ",", pos[1], "]");
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", m_kSeconds ? m_kSeconds() : 0.0);
  pf::Log::Info(pf::Cat("[hexmarch] troop ", guid, " at ", where, " status ", troop.status, " t=", seconds));
}

}  // namespace hm
