#pragma once
// The scenario the development peer serves, read from JSON:
//
//   {"accounts": ["demo"],                       account names the auth expects (others are logged)
//    "server": {"id": 1, "name": "Demo", "tag": 1, "season": 1},   the recommended game server
//    "role": {"id": 1001, "name": "Demo", "time": 0},
//    "login_with_data": {...},                   passed through in "login"
//    "login": {...},                             the "login" reply state; "now_time" is filled in
//    "after_login_done": [frame, ...],           shorthand of a "login_done" rule with these frames
//    "rules": [{"request": "op",                 a request name
//               "arg": "forward",                optional: its first argument must equal this
//               "once": true,                    optional: fires once per connection
//               "frames": [frame, ...]}],        what it answers with, in order
//    "server_ms_offset": 0}                      server clock = wall clock + offset (pong, now_time)
//
// A frame is [tag, item...] or {"frame": [tag, item...], "delay_ms": N} (N server milliseconds
// after the request). A text value that is exactly "$now", "$now+N" or "$now-N" becomes that
// server time in milliseconds when the frame is sent. The items of an "evt" or "info" frame are
// [name, n, data...].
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

  struct Frame {
    Json body;  // [tag, item...]
    int64_t delayMs = 0;
  };
  struct Rule {
    std::string request;
    std::optional<std::string> arg;
    bool once = false;
    std::vector<Frame> frames;
    // True when a client frame [name, args...] is this rule's request.
    bool Matches(const Json& message) const;
  };

  std::vector<std::string> accounts;
  int serverId = 1;
  std::string serverName = "Demo";
  int serverTag = 1;
  int serverSeason = 1;
  Json role = Json::object();
  Json loginWithData = Json::object();
  Json login = Json::object();
  std::vector<Rule> rules;  // "after_login_done" first, then "rules" in order
  int64_t serverMsOffset = 0;

  // A copy of the frame with every "$now" expression replaced by its time.
  static Json ResolveTimes(const Json& frame, int64_t nowMs);

  // Null with a log line when the text is not a usable scenario.
  static std::optional<DevScenario> Parse(std::string_view text, std::string_view source);
  static std::optional<DevScenario> Load(const std::filesystem::path& file);
};

}  // namespace hm
