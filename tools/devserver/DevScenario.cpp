#include "tools/devserver/DevScenario.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace hm {

std::optional<DevScenario> DevScenario::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    pf::Log::Error(pf::Cat("[devserver] Can not read the scenario '", file.string(), "'."));
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

std::optional<DevScenario> DevScenario::Parse(std::string_view text, std::string_view source) {
  Json doc = Json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    pf::Log::Error(pf::Cat("[devserver] The scenario '", source, "' is not a JSON object."));
    return std::nullopt;
  }
  auto bad = [&](std::string_view what) {
    pf::Log::Error(pf::Cat("[devserver] Scenario '", source, "': ", what));
    return std::nullopt;
  };
  DevScenario s;
  if (auto it = doc.find("accounts"); it != doc.end()) {
    if (!it->is_array()) return bad("accounts is not a list");
    for (const auto& a : *it) {
      if (!a.is_string()) return bad("an account is not a text");
      s.accounts.push_back(a.get<std::string>());
    }
  }
  if (auto it = doc.find("server"); it != doc.end()) {
    if (!it->is_object()) return bad("server is not an object");
    const Json& v = *it;
    for (const char* key : {"id", "tag", "season"}) {
      if (v.contains(key) && !v[key].is_number_integer()) return bad(pf::Cat("server.", key, " is not an integer"));
    }
    if (v.contains("name") && !v["name"].is_string()) return bad("server.name is not a text");
    s.serverId = v.value("id", s.serverId);
    s.serverName = v.value("name", s.serverName);
    s.serverTag = v.value("tag", s.serverTag);
    s.serverSeason = v.value("season", s.serverSeason);
  }
  if (auto it = doc.find("role"); it != doc.end()) {
    if (!it->is_object()) return bad("role is not an object");
    const Json& v = *it;
    for (const char* key : {"id", "time"}) {
      if (v.contains(key) && !v[key].is_number_integer()) return bad(pf::Cat("role.", key, " is not an integer"));
    }
    if (v.contains("name") && !v["name"].is_string()) return bad("role.name is not a text");
    s.role = v;
  }
  if (auto it = doc.find("login_with_data"); it != doc.end()) s.loginWithData = *it;
  auto login = doc.find("login");
  if (login == doc.end() || !login->is_object()) return bad("login is missing or not an object");
  s.login = *login;
  if (auto it = doc.find("after_login_done"); it != doc.end()) {
    if (!it->is_array()) return bad("after_login_done is not a list");
    for (const auto& frame : *it) {
      if (!frame.is_array() || frame.empty() || !frame[0].is_string()) return bad("a push is not [tag, item...]");
      s.afterLoginDone.push_back(frame);
    }
  }
  if (auto it = doc.find("server_ms_offset"); it != doc.end()) {
    if (!it->is_number_integer()) return bad("server_ms_offset is not an integer");
    s.serverMsOffset = it->get<int64_t>();
  }
  return s;
}

}  // namespace hm
