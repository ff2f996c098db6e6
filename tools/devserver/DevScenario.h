#pragma once
// The scenario the development peer serves, read from JSON:
//
//   {"accounts": ["demo"],                       account names the auth expects (others are logged)
//    "server": {"id": 1, "name": "Demo", "tag": 1, "season": 1},   the recommended game server
//    "role": {"id": 1001, "name": "Demo", "time": 0},
//    "login_with_data": {...},                   passed through in "login"
//    "login": {...},                             the "login" reply state; "now_time" is filled in
//    "after_login_done": [[tag, item...], ...],  frames pushed after each "login_done"
//    "server_ms_offset": 0}                      server clock = wall clock + offset (pong, now_time)
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hm {

struct DevScenario {
  using Json = nlohmann::ordered_json;

  std::vector<std::string> accounts;
  int serverId = 1;
  std::string serverName = "Demo";
  int serverTag = 1;
  int serverSeason = 1;
  Json role = Json::object();
  Json loginWithData = Json::object();
  Json login = Json::object();
  std::vector<Json> afterLoginDone;
  int64_t serverMsOffset = 0;

  // Null with a log line when the text is not a usable scenario.
  static std::optional<DevScenario> Parse(std::string_view text, std::string_view source);
  static std::optional<DevScenario> Load(const std::filesystem::path& file);
};

}  // namespace hm
