/*
 * Gathers the reads of map, clocks and troop record that the marching and sieging states build on.
 * The clock reads answer 0 when their source is absent, so a caller cannot tell that from a real
 * 0. The record reads test the shape of the data before they touch it and answer with an empty
 * optional, so a state can call them on a half-filled troop.
 */
#include "worldmap/troops/TroopState.h"

#include <string>

#include "foundation/entry/GameEntry.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/records/Route.h"
#include "foundation/records/Troop.h"
#include "foundation/time/TimeComponent.h"
#include "platform/core/World.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {

Ground* TroopState::MapGround() { return GameScene::Instance()->GetGround().get(); }

double TroopState::RealNow() {
  pf::World* world = pf::World::Current();
  return world != nullptr ? world->clock().realtimeSinceStartup() : 0.0;
}

int64_t TroopState::ServerMilliseconds() {
  const TimeComponent* time = GameEntry::TimeComp();
  return time != nullptr ? time->GetServerMilliseconds() : 0;
}

int64_t TroopState::ServerUnix() {
  const TimeComponent* time = GameEntry::TimeComp();
  return time != nullptr ? time->GetServerUnix() : 0;
}

// A longer list passes and its further numbers are ignored. The size test has to stay ahead of the
// indexing.
std::optional<std::array<int32_t, 2>> TroopState::CurPos(const Troop& troop, const Ground& ground) {
  if (!troop.cur_pos || troop.cur_pos->size() < 2) return std::nullopt;
  const std::array<int32_t, 2> pos{(*troop.cur_pos)[0], (*troop.cur_pos)[1]};
  if (!ground.Contains(pos[0], pos[1])) return std::nullopt;
  return pos;
}

std::optional<int64_t> TroopState::EndTime(const Troop& troop) {
  if (!troop.status_data.is_object()) return std::nullopt;
  auto it = troop.status_data.find("end_time");
  if (it == troop.status_data.end()) return std::nullopt;
  return JsonText::LongFromText(*it);
}

// An object that maps but whose path is no array also gives none, so a caller can pass path on as
// a list.
std::optional<Route> TroopState::ParseRoute(const Troop& troop) {
  if (!troop.route.is_object()) return std::nullopt;
  Route parsed;
  std::string err;
  if (!JsonMapper::Read(troop.route, parsed, err) || !parsed.path.is_array()) return std::nullopt;
  return parsed;
}

}  // namespace hm
