#pragma once
// A marching troop: the player-model record, its march route and the leader's model.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/entity/EntityData.h"
#include "foundation/records/Troop.h"
#include "platform/core/Ref.h"

namespace hm {

class Tiled;  // the world map's cell

class TroopData : public EntityData {
 public:
  using Json = nlohmann::ordered_json;
  // The cells of a march route; none when the troop does not march.
  using Route = std::optional<std::vector<pf::Ref<Tiled>>>;

  TroopData() = default;
  // Maps the JSON onto a new Troop (a bad value is logged and leaves the record empty) and
  // stamps lastUpdateTime.
  TroopData(int entityId, const Json& troop, pf::Vec3 position, Route route);
  // Takes a troop already mapped and stamps lastUpdateTime.
  TroopData(int entityId, Troop troop, pf::Vec3 position, Route route);
  TroopData(int entityId, pf::Vec3 position, const Troop& troop);

  const Troop& TroopInfo() const { return troop; }
  // The troop in place, for the client's own edits of a record it made (guid 0).
  Troop& MutableTroopInfo() { return troop; }
  int Status() const { return troop.status; }
  // The status as the client shows it until the next server record.
  void SetStatus(int status) { troop.status = status; }
  const std::string& Name() const { return troop.name; }
  int Owner() const { return troop.aid; }
  int64_t Gid() const { return troop.guid; }
  int64_t Groupid() const { return troop.gid; }
  const Route& route() const { return _route; }
  // Counts the replacements of the cell list (every RefreshTroop, UpdataRute and Clear replaces
  // it, even with the same cells): a holder of the list compares counts, not addresses.
  int RouteReplacements() const { return routeReplacements; }
  // The cell the troop stands on, as the map moves it between server updates.
  void SetCurPos(const std::array<int32_t, 2>& pos);
  void SetMorale(const Morale& morale) { troop.morale = morale; }

  void UpdataRute(pf::Vec3 position, Route route);
  // A new client id from the counter of EntityExtension.
  void ResetEntityId();
  void ClearEntityId();
  // The leader's scene model, looked up once found; empty while its hero row is missing.
  std::string GetModelPath() override;
  bool IsShowDeployNum(const std::vector<int>& tiledPos) const;
  // Store troop, route and position, stamp lastUpdateTime and fire HideOrShowHudArgs.
  void RefreshTroop(const Json& troop, pf::Vec3 position, Route route);
  void RefreshTroop(const Troop& troop, pf::Vec3 position, Route route);
  void RefreshTroop(Troop&& troop, pf::Vec3 position, Route route);

  // A troop made by the client (guid 0 or less).
  bool isTutorialTroop() const { return troop.guid <= 0; }
  // A client-made copy of one of the player's own troops.
  bool isTutorialSimulateMyTroop() const;
  // A client-made troop that is not such a copy.
  bool isTutorialHeroModel() const { return isTutorialTroop() && !isTutorialSimulateMyTroop(); }

  // Every field back to its constructed value (the replacement count goes on counting).
  void Clear() override;

  pf::Vec3 offsetPosition{};
  bool LimitModel = false;
  bool LimitElement = false;
  float lastUpdateTime = 0;  // real time since start-up, seconds
  int TroopCount = 1;

  // The engine's real time since start-up; 0 without a world.
  static float RealtimeSinceStartup();
  // JSON -> Troop; false (logged) when the value does not map.
  static bool MapTroop(const Json& json, Troop& out);

 private:
  void Refresh(pf::Vec3 position, Route route);

  Troop troop{};
  Route _route;
  int routeReplacements = 0;
  std::string modelPath;
};

}  // namespace hm
