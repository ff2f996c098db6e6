#pragma once
// What the player model asks of services outside the link layer. Unset entries fall back to
// the game's services where one exists (GameEntry's event, time and configuration services);
// otherwise they answer nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pf {
class EventBus;
}  // namespace pf

namespace hm {

struct BuildingsConfig;
struct NoviceBuffConfig;
struct Parameter;

class PlayerServices {
 public:
  using Json = nlohmann::ordered_json;

  struct Hooks {
    pf::EventBus* Bus = nullptr;
    std::function<int64_t()> GetServerSeconds;
    std::function<int64_t()> GetJoinServerTime;  // seconds
    // The first value a Lua chunk returns; none when Lua is not running, the chunk returns
    // nothing or it fails (the host logs the failure).
    std::function<std::optional<Json>(const std::string& code, const std::string& chunkName)>
        DoString;
    // Rows of the configuration tables; null when the table or the row is missing.
    // Unset: GameEntry::GameCfg().
    std::function<const NoviceBuffConfig*(int id)> GetNoviceBuff;
    std::function<const Parameter*(std::string_view name)> GetParameter;
    std::function<const BuildingsConfig*(int id)> GetBuilding;
    // Has the publisher SDK send the player's role information again.
    std::function<void()> UpdatePlayerInfo;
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
};

}  // namespace hm
