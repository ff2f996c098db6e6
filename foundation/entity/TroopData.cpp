/*
 * Keeps a marching troop's record, route, position and update time in step as new data comes in.
 * The RefreshTroop overloads differ in how they take the record, then share Refresh, which stores
 * the rest and fires the HUD event. Each change of route also raises a counter, so holders of the
 * old cell list can notice it.
 */
#include "foundation/entity/TroopData.h"

#include <utility>

#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/HeroConfigSource.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/records/PlayerHooks.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/framework/EventComponent.h"

namespace hm {

float TroopData::RealtimeSinceStartup() {
  pf::World* world = pf::World::Current();
  return world != nullptr ? static_cast<float>(world->clock().realtimeSinceStartup()) : 0.0f;
}

bool TroopData::MapTroop(const Json& json, Troop& out) {
  // Maps into a local first, so a failed read leaves the caller's troop as it was.
  std::string err;
  Troop mapped;
  if (!JsonMapper::Read(json, mapped, err)) {
    pf::Log::Error(pf::Cat("[TroopData] Troop data does not map: ", err));
    return false;
  }
  out = std::move(mapped);
  return true;
}

TroopData::TroopData(int entityId, const Json& troopJson, pf::Vec3 position, Route route) : EntityData(entityId) {
  // If the mapping fails, route, position and time are still stored beside an empty troop.
  MapTroop(troopJson, troop);
  _route = std::move(route);
  m_Position = position;
  lastUpdateTime = RealtimeSinceStartup();
}

TroopData::TroopData(int entityId, Troop troopRecord, pf::Vec3 position, Route route)
    : EntityData(entityId), troop(std::move(troopRecord)), _route(std::move(route)) {
  m_Position = position;
  lastUpdateTime = RealtimeSinceStartup();
}

TroopData::TroopData(int entityId, pf::Vec3 position, const Troop& troopRecord)
    : EntityData(entityId), troop(troopRecord) {
  // Sets no route and no time stamp: lastUpdateTime stays 0 until a refresh.
  m_Position = position;
}

// Moves the troop onto a new route without stamping lastUpdateTime or firing the HUD event, unlike
// Refresh.
void TroopData::UpdataRute(pf::Vec3 position, Route route) {
  _route = std::move(route);
  ++routeReplacements;
  m_Position = position;
}

void TroopData::SetCurPos(const std::array<int32_t, 2>& pos) {
  // The record may lack a position, so the list is created before it is filled.
  if (!troop.cur_pos) troop.cur_pos.emplace();
  troop.cur_pos->assign(pos.begin(), pos.end());
}

void TroopData::ResetEntityId() { m_Id = EntityExtension::GenerateSerialId(GameEntry::Entity()); }

void TroopData::ClearEntityId() {
  m_Id = 0;
  offsetPosition = pf::Vec3::zero();
  modelPath.clear();
}

std::string TroopData::GetModelPath() {
  if (!modelPath.empty()) return modelPath;
  if (!troop.heros || troop.heros->empty() || !troop.heros->front()) return modelPath;
  HeroConfig row = HeroConfigSource::Get(troop.heros->front()->tid);
  // Cached only when the row exists, so a missing row is looked up again on the next call.
  if (row.id > 0) modelPath = row.sceneModel;
  return modelPath;
}

bool TroopData::IsShowDeployNum(const std::vector<int>& tiledPos) const {
  if (!troop.deploy_pos || !troop.cur_pos || tiledPos.size() < 2) return false;
  const std::vector<int32_t>& deploy = *troop.deploy_pos;
  const std::vector<int32_t>& cur = *troop.cur_pos;
  if (deploy.size() < 2 || cur.size() < 2) return false;
  // True only while the troop still stands on its deploy cell and that is the cell asked about:
  // deploy (3,4), current (3,4) and tile (3,4) match, but current (3,5) does not.
  return deploy[0] == tiledPos[0] && deploy[1] == tiledPos[1] && cur[0] == deploy[0] && cur[1] == deploy[1];
}

void TroopData::RefreshTroop(const Json& troopJson, pf::Vec3 position, Route route) {
  Troop mapped;
  // Leaving here keeps the old troop, route, position and time together and fires no event.
  if (!MapTroop(troopJson, mapped)) return;
  troop = std::move(mapped);
  Refresh(position, std::move(route));
}

void TroopData::RefreshTroop(const Troop& troopRecord, pf::Vec3 position, Route route) {
  troop = troopRecord;
  Refresh(position, std::move(route));
}

void TroopData::RefreshTroop(Troop&& troopRecord, pf::Vec3 position, Route route) {
  troop = std::move(troopRecord);
  Refresh(position, std::move(route));
}

void TroopData::Refresh(pf::Vec3 position, Route route) {
  _route = std::move(route);
  ++routeReplacements;
  m_Position = position;
  lastUpdateTime = RealtimeSinceStartup();
  // Fired last, so the new state is already in place for a handler that reads this object.
  if (pf::EventComponent* event = GameEntry::Event()) {
    event->Fire(this, HideOrShowHudArgs::Create(m_Id, _route.has_value()));
  }
}

bool TroopData::isTutorialSimulateMyTroop() const {
  if (!isTutorialTroop() || !troop.city_pos || troop.city_pos->size() < 2) return false;
  if ((*troop.city_pos)[0] <= 0 || (*troop.city_pos)[1] <= 0) return false;
  const std::optional<int32_t> playerId = PlayerHooks::PlayerId();
  // An unknown player id gives false, so the troop then counts as a hero model.
  return playerId.has_value() && troop.aid == *playerId;
}

void TroopData::Clear() {
  EntityData::Clear();
  troop = Troop{};
  _route.reset();
  // Counted up rather than reset: going back to 0 could match a count that a holder saved earlier.
  ++routeReplacements;
  modelPath.clear();
  offsetPosition = pf::Vec3::zero();
  LimitModel = false;
  LimitElement = false;
  lastUpdateTime = 0;
  TroopCount = 1;
}

}  // namespace hm
