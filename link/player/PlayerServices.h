#pragma once
// What the player model asks of services outside the link layer. The start scene sets them
// once; each entry says what happens while it is unset.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/lua/LuaTable.h"

namespace pf {
class EventBus;
}  // namespace pf

namespace hm {

struct BuildingsConfig;
struct NoviceBuffConfig;
struct Parameter;
struct Troop;

class PlayerServices {
 public:
  using Json = nlohmann::ordered_json;

  struct Hooks {
    // The event service the player events go to. Unset: none; they are dropped.
    pf::EventBus* Bus = nullptr;
    // The server clock and the time the player joined the server, in seconds. Unset: 0.
    std::function<int64_t()> GetServerSeconds;
    std::function<int64_t()> GetJoinServerTime;
    // The first value a Lua chunk returns; none when Lua is not running, the chunk returns
    // nothing or it fails (the host logs the failure). Unset: none.
    std::function<std::optional<Json>(const std::string& code, const std::string& chunkName)>
        DoString;
    // Rows of the configuration tables; null when the table or the row is missing.
    // Unset: null.
    std::function<const NoviceBuffConfig*(int id)> GetNoviceBuff;
    std::function<const Parameter*(std::string_view name)> GetParameter;
    std::function<const BuildingsConfig*(int id)> GetBuilding;
    // Has the publisher SDK send the player's role information again. Unset: skipped.
    std::function<void()> UpdatePlayerInfo;
    // The troop as the team-detail screens' Lua table. Unset: GetTroopTable logs an error and
    // answers a new empty table.
    std::function<pf::LuaTable(const Troop& troop)> TroopData2Table;
    // A new empty Lua table of the running Lua state. Unset: an empty handle.
    std::function<pf::LuaTable()> CreateTable;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();

  static pf::EventBus* Bus();
  static int64_t ServerSeconds();
  static int64_t JoinServerTime();
  static std::optional<Json> DoString(const std::string& code);
  static const NoviceBuffConfig* NoviceBuff(int id);
  static const Parameter* GetParameter(std::string_view name);
  static const BuildingsConfig* Building(int id);
  static void UpdatePlayerInfo();
  static pf::LuaTable CreateTable();
};

}  // namespace hm
