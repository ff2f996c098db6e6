/*
 * Turns a scenario's JSON text into a DevScenario, or logs the first problem found and yields
 * nothing. Load reads the file and hands its text to Parse, which runs the frames of its rules
 * through ReadFrame, FrameProblem and TimesValid. Accepted frames keep their "$now" texts;
 * ResolveTimes replaces them at send time, using the same NowOffset that validated them. DevServer
 * relies on these checks and indexes into frames without testing their shape again.
 */
#include "tools/devserver/DevScenario.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace hm {
namespace {

using Json = DevScenario::Json;

// The offset of a "$now" expression; nullopt when the text is none.
std::optional<int64_t> NowOffset(std::string_view text) {
  constexpr std::string_view kNow = "$now";
  if (text.substr(0, kNow.size()) != kNow) return std::nullopt;
  std::string_view rest = text.substr(kNow.size());
  if (rest.empty()) return 0;
  // The size test refuses "$now+" without digits and guarantees that first below points at a
  // character. "$nowhere" ends here as well, since "h" is no sign.
  if (rest.size() < 2 || (rest[0] != '+' && rest[0] != '-')) return std::nullopt;
  int64_t n = 0;
  const char* first = rest.data() + 1;
  const char* last = rest.data() + rest.size();
  auto [end, ec] = std::from_chars(first, last, n);
  // from_chars reads a leading minus by itself, so "$now+-5" would pass as -5 without the test on
  // *first. Text left after the digits, as in "$now+5s", and a number too big for int64_t are
  // refused too. For "$now-500", n is 500 and the result -500.
  if (ec != std::errc() || end != last || *first == '-' || *first == '+') return std::nullopt;
  return rest[0] == '-' ? -n : n;
}

// Every text starting with "$" must be a "$now" expression.
bool TimesValid(const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return text.empty() || text[0] != '$' || NowOffset(text).has_value();
  }
  if (value.is_structured()) {
    // Iterating an object visits its values, so a key that starts with "$" is not checked.
    for (const auto& item : value) {
      if (!TimesValid(item)) return false;
    }
  }
  return true;
}

// Why a frame cannot be sent, empty when it can.
std::string FrameProblem(const Json& body) {
  // The order matters: body[0] is read only once body is known to be a non-empty array.
  // DevServer::Send later takes the tag as a text on the strength of this test.
  if (!body.is_array() || body.empty() || !body[0].is_string()) return "a frame is not [tag, item...]";
  const auto& tag = body[0].get_ref<const std::string&>();
  if (tag == "evt" || tag == "info") {
    for (size_t i = 1; i < body.size(); ++i) {
      if (!body[i].is_array() || body[i].size() < 3 || !body[i][0].is_string()) {
        return "an " + tag + " item is not [name, n, data...]";
      }
    }
  }
  if (!TimesValid(body)) return "a \"$\" text is not \"$now\", \"$now+N\" or \"$now-N\"";
  return {};
}

// Accepts both spellings of a frame. On failure why holds the reason and out may be half filled,
// so the caller has to drop it; on success why ends up empty.
bool ReadFrame(const Json& j, DevScenario::Frame& out, std::string& why) {
  if (j.is_object()) {
    auto body = j.find("frame");
    if (body == j.end()) {
      why = "a delayed frame has no \"frame\"";
      return false;
    }
    out.body = *body;
    if (auto d = j.find("delay_ms"); d != j.end()) {
      // The integer test comes first because get would cut 1.5 to 1 without complaint.
      if (!d->is_number_integer() || d->get<int64_t>() < 0) {
        why = "delay_ms is not a whole number of 0 or more";
        return false;
      }
      out.delayMs = d->get<int64_t>();
    }
  } else {
    out.body = j;
  }
  why = FrameProblem(out.body);
  return why.empty();
}

}  // namespace

// Without arg the request name is enough. With arg "forward", ["op", "forward", ...] matches,
// while ["op"] fails on its size before message[1] is read.
bool DevScenario::Rule::Matches(const Json& message) const {
  if (!message.is_array() || message.empty() || !message[0].is_string() || message[0] != request) return false;
  if (!arg) return true;
  return message.size() > 1 && message[1].is_string() && message[1].get_ref<const std::string&>() == *arg;
}

Json DevScenario::ResolveTimes(const Json& frame, int64_t nowMs) {
  if (frame.is_string()) {
    // The text becomes a JSON number: with nowMs 1700000000000, "$now+12000" gives 1700000012000.
    // Other texts are copied as they are.
    if (auto offset = NowOffset(frame.get_ref<const std::string&>())) return nowMs + *offset;
    return frame;
  }
  if (frame.is_array()) {
    Json out = Json::array();
    for (const auto& item : frame) out.push_back(ResolveTimes(item, nowMs));
    return out;
  }
  if (frame.is_object()) {
    Json out = Json::object();
    for (auto it = frame.begin(); it != frame.end(); ++it) out[it.key()] = ResolveTimes(it.value(), nowMs);
    return out;
  }
  return frame;
}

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
  // With exceptions off, broken text gives a discarded value, which is no object either, so the
  // one test below covers both cases.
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
    // value() below throws when a key is present with an unfit type, so the types are checked
    // first. An absent key keeps the struct's default.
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
    // The object is kept whole; DevServer::Start supplies defaults for the keys it lacks.
    s.role = v;
  }
  if (auto it = doc.find("login_with_data"); it != doc.end()) s.loginWithData = *it;
  // The one required key, though an empty object is enough.
  auto login = doc.find("login");
  if (login == doc.end() || !login->is_object()) return bad("login is missing or not an object");
  s.login = *login;
  std::string why;
  auto frames = [&](const Json& list, Rule& rule) {
    if (!list.is_array()) {
      why = "frames is not a list";
      return false;
    }
    for (const auto& j : list) {
      Frame f;
      if (!ReadFrame(j, f, why)) return false;
      rule.frames.push_back(std::move(f));
    }
    return true;
  };
  // Added before the listed rules, so it is tried ahead of a listed rule for login_done. An empty
  // list is accepted here, unlike in a rule.
  if (auto it = doc.find("after_login_done"); it != doc.end()) {
    Rule rule;
    rule.request = "login_done";
    if (!frames(*it, rule)) return bad(pf::Cat("after_login_done: ", why));
    s.rules.push_back(std::move(rule));
  }
  if (auto it = doc.find("rules"); it != doc.end()) {
    if (!it->is_array()) return bad("rules is not a list");
    for (const auto& j : *it) {
      if (!j.is_object()) return bad("a rule is not an object");
      Rule rule;
      auto request = j.find("request");
      if (request == j.end() || !request->is_string() || request->get_ref<const std::string&>().empty()) {
        return bad("a rule names no request");
      }
      rule.request = request->get<std::string>();
      if (auto a = j.find("arg"); a != j.end()) {
        if (!a->is_string()) return bad(pf::Cat("rule '", rule.request, "': arg is not a text"));
        rule.arg = a->get<std::string>();
      }
      if (auto o = j.find("once"); o != j.end()) {
        if (!o->is_boolean()) return bad(pf::Cat("rule '", rule.request, "': once is not true or false"));
        rule.once = o->get<bool>();
      }
      auto list = j.find("frames");
      if (list == j.end() || !list->is_array() || list->empty()) {
        return bad(pf::Cat("rule '", rule.request, "' answers with no frames"));
      }
      if (!frames(*list, rule)) return bad(pf::Cat("rule '", rule.request, "': ", why));
      s.rules.push_back(std::move(rule));
    }
  }
  if (auto it = doc.find("server_ms_offset"); it != doc.end()) {
    if (!it->is_number_integer()) return bad("server_ms_offset is not an integer");
    s.serverMsOffset = it->get<int64_t>();
  }
  return s;
}

}  // namespace hm
