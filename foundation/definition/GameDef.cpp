/*
 * Keeps the service hosts and the application version behind one mutex, builds service addresses
 * from them, and maps numeric codes to sprite names. A host change goes through SetHost, which
 * runs ValidBase before it takes the lock, so a refused value never touches the stored one. The
 * address builders copy the host on each call and append a fixed path, so a change shows in the
 * next address built. The sprite lookups hold no mutable state and answer unlisted codes with a
 * fallback sprite.
 */
#include "foundation/definition/GameDef.h"

#include <cctype>
#include <cmath>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/network/WebRequest.h"

namespace hm {

namespace {

// One mutex guards all three strings, so every read or write of them has to hold it.
struct Settings {
  std::mutex lock;
  std::string accountHost{GameDef::kDefaultAccountHost};
  std::string configHost{GameDef::kDefaultConfigHost};
  std::string appVersion;
};

// The function-local static is built on first use, and C++ makes that initialisation thread-safe.
Settings& Config() {
  static Settings s;
  return s;
}

// "https://host[:port]", or "http://" for a loopback host only (the web request URL rule). No
// path, user info or spaces.
bool ValidBase(std::string_view base, std::string& why) {
  // substr clamps to the string length, so a base shorter than the scheme compares unequal instead
  // of throwing. The match is case-sensitive.
  bool tls = base.substr(0, 8) == "https://";
  bool plain = base.substr(0, 7) == "http://";
  if (!tls && !plain) {
    why = "scheme must be https";
    return false;
  }
  std::string_view authority = base.substr(tls ? 8 : 7);
  if (authority.empty()) {
    why = "no host";
    return false;
  }
  for (char c : authority) {
    if (c == '/' || c == '?' || c == '#' || c == '@' || c == '\\' ||
        std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) {
      why = "only host and port allowed";
      return false;
    }
  }
  std::string_view host = authority;
  // A bracketed host has colons of its own, so the port is looked for only after the closing
  // bracket: "[::1]:8080" gives host "[::1]" and port "8080".
  if (host.front() == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) {
      why = "bad host";
      return false;
    }
    std::string_view rest = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!rest.empty() && rest.front() != ':') {
      why = "bad port";
      return false;
    }
    authority = rest.empty() ? std::string_view{} : rest.substr(1);
  } else {
    // Splits at the first colon, so an unbracketed "::1" leaves an empty host, and "a:b:80" leaves
    // "b:80" for the digit check to refuse.
    size_t colon = host.find(':');
    authority = colon == std::string_view::npos ? std::string_view{} : host.substr(colon + 1);
    host = host.substr(0, colon);
    if (colon != std::string_view::npos && authority.empty()) {
      why = "bad port";
      return false;
    }
  }
  if (host.empty() || host == "[]") {
    why = "no host";
    return false;
  }
  // authority now holds the port digits, if any
  if (authority.size() > 5) {
    why = "bad port";
    return false;
  }
  for (char c : authority) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      why = "bad port";
      return false;
    }
  }
  // At most five digits reach stoi, so the conversion cannot overflow; 99999 converts and is
  // refused here.
  if (!authority.empty() && std::stoi(std::string(authority)) > 65535) {
    why = "bad port";
    return false;
  }
  // The web request's own URL rule comes last, once the syntax has passed. Plain http to a host
  // that is not loopback is refused here.
  if (!pf::WebRequest::IsAllowedUrl(base)) {
    why = plain ? "plain http only for loopback hosts" : "bad host";
    return false;
  }
  return true;
}

bool SetHost(std::string& slot, std::string_view base, std::string_view what) {
  std::string why;
  if (!ValidBase(base, why)) {
    pf::Log::Error(pf::Cat("GameDef: refused ", what, " host '", base, "': ", why));
    return false;
  }
  // Only the write is locked; validation and logging use the caller's text and need no shared
  // state.
  std::lock_guard<std::mutex> lock(Config().lock);
  slot.assign(base);
  return true;
}

std::string Host(const std::string& slot) {
  // Copies under the lock, because a reference handed out could change while it is being read. The
  // mutex is not recursive, so the caller must not hold it already.
  std::lock_guard<std::mutex> lock(Config().lock);
  return slot;
}

}  // namespace

bool GameDef::SetAccountHost(std::string_view base) {
  return SetHost(Config().accountHost, base, "account");
}

bool GameDef::SetConfigHost(std::string_view base) {
  return SetHost(Config().configHost, base, "configuration");
}

std::string GameDef::AccountHost() { return Host(Config().accountHost); }
std::string GameDef::ConfigHost() { return Host(Config().configHost); }

std::string GameDef::ConfigURL() {
  return ConfigHost() + "/yx_config_tech_2/_design/{0}/_view/{1}";
}
std::string GameDef::AUTH_HTTP_URL() { return AccountHost() + "/auth/{0}"; }
std::string GameDef::SERVERTAG_HTTP_URL() { return AccountHost() + "/server_tag"; }
std::string GameDef::VersionCheck() { return AccountHost() + "/check"; }

// Empty until SetAppVersion has run.
std::string GameDef::APP_VERSION() {
  std::lock_guard<std::mutex> lock(Config().lock);
  return Config().appVersion;
}

void GameDef::SetAppVersion(std::string version) {
  std::lock_guard<std::mutex> lock(Config().lock);
  Config().appVersion = std::move(version);
}

std::optional<int> GameDef::ElementCode(std::string_view word) {
  for (const auto& [name, code] : ElementString2Int) {
    if (name == word) return code;
  }
  return std::nullopt;
}

const std::map<int, std::string_view>& GameDef::BuildingName() {
  static const std::map<int, std::string_view> names{
      {0, ""},       {1, "{0}"},    {2, ""},       {3, "主城"},   {4, "地基"},
      {5, "营帐"},   {6, "拒马"},   {7, "箭塔"},   {101, "城池"}, {102, "要塞"},
      {103, "集合石"}, {104, "堡垒"}, {105, "桥"}, {106, "建筑"}};
  return names;
}

std::string GameDef::GetTroopType(int type, int iIndex) {
  // Any type other than 1, 2 or 3 gets the earth icon, so 0 and 7 do as well as 4. iIndex is
  // appended unchecked.
  const char* word = type == 2 ? "icon_fire_" : type == 1 ? "icon_water_"
                                            : type == 3 ? "icon_wind_"
                                                        : "icon_earth_";
  return word + std::to_string(iIndex);
}

std::string GameDef::GetTroopType1(int type, std::string_view adapt) {
  const char* word = type == 1 ? "icon_water_" : type == 2 ? "icon_fire_"
                                             : type == 3 ? "icon_wind_"
                                                         : "icon_earth_";
  // Only an exact capital "S" selects suffix 2.
  return std::string(word) + (adapt == "S" ? "2" : "1");
}

std::string GameDef::GetTroopMorale(double morale) {
  // Comparisons with NaN are false, so NaN falls through to the top stage.
  if (morale < 20) return "team14";
  if (morale < 40) return "team15";
  if (morale < 60) return "team16";
  if (morale < 80) return "team17";
  return "team12";
}

std::string GameDef::GetHeroRarity(int rarity) {
  if (rarity < 3) return "green";
  if (rarity == 3) return "blue";
  if (rarity == 4) return "purple";
  return "gold";
}

std::string GameDef::GetTroopState(int status) {
  static constexpr std::array<std::string_view, 15> sprites{
      "mainface_55", "team10", "team3",  "team22",      "team9",  "team8",  "mainface_57", "team6",
      "team6",       "team15", "team4",  "team13",      "mainface_57", "team5", "team6"};
  // The negative test and the signed cast of the size keep the index within 0 to 14.
  if (status < 0 || status >= static_cast<int>(sprites.size())) return "mainface_57";
  return std::string(sprites[status]);
}

std::string GameDef::GetOperateImage(int operate) {
  static constexpr std::array<std::string_view, 24> sprites{
      "uiform19",        "uiform21",     "uiform17", "uiform23",        "uiform59",
      "uiform22",        "uiform19",     "uiform24", "uiform25",        "icon_monster_01",
      "uiform23",        "uiform23",     "uiform23", "uiform17",        "uiform17",
      "uiform60",        "uiform20",     "uiform17", "uiform_reserach", "uiform57",
      "uiform_shop",     "uiform21",     "uiform_trade", "uiform_craft"};
  // Codes 1000 to 1023 become indexes 0 to 23, so 1009 reads entry 9, "icon_monster_01". A longer
  // table needs this upper bound raised too.
  if (operate < 1000 || operate > 1023) return "uiform21";
  return std::string(sprites[operate - 1000]);
}

}  // namespace hm
