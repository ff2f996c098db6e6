/*
 * Plays the account service for a client under test by routing five paths to one handler. Handle
 * turns a request into a Call, has Check judge it, stores it under m_kMutex and then picks the
 * answer from what the setters scripted. The setters and the observers share that mutex, so a
 * script may change while requests come in, and m_kChanged wakes WaitForCalls after each stored
 * call. The static builders only make JSON for the setters to send.
 */
#include "platform/testkit/AccountServicePeer.h"

#include <utility>

namespace pf {
namespace {

using Json = AccountServicePeer::Json;

// Names of members that must be JSON strings (s) or integers (i).
struct Field {
  const char* name;
  char kind;
};

// Stops at the first fault and returns it as text, or an empty string when all listed fields fit.
// Members not listed are ignored, so extra fields pass. The `where` prefix names a nested object:
// with "claim: " and no ad_id the result is: claim: field "ad_id" missing or of the wrong kind.
std::string CheckFields(const Json& object, std::initializer_list<Field> fields, const std::string& where) {
  if (!object.is_object()) return where + "is not a JSON object";
  for (const Field& f : fields) {
    auto it = object.find(f.name);
    const bool ok = it != object.end() && (f.kind == 's' ? it->is_string() : it->is_number_integer());
    if (!ok) return where + "field \"" + f.name + "\" missing or of the wrong kind";
  }
  return {};
}

AccountServicePeer::Reply PlainReply(int status, std::string body) {
  AccountServicePeer::Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.contentType = "text/plain";
  return reply;
}

// The replace handler turns invalid UTF-8 into U+FFFD; the default handler would throw from dump.
std::string Text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

bool AccountServicePeer::Start() {
  const std::pair<Kind, std::string_view> routes[] = {{Kind::Velkor, kVelkorPath},
                                                      {Kind::Halcyra, kHalcyraPath},
                                                      {Kind::ServerTag, kServerTagPath},
                                                      {Kind::List, kListPath},
                                                      {Kind::Notify, kNotifyPath}};
  for (const auto& [kind, path] : routes) {
    // Both methods are routed on every path, so a request with the wrong one of the two still
    // reaches Check and is recorded with its problem.
    for (const char* method : {"GET", "POST"}) {
      m_kServer.SetHandler(method, std::string(path),
                           [this, kind = kind](const HttpTestServer::Request& r) { return Handle(kind, r); });
    }
  }
  return m_kServer.Start();
}

void AccountServicePeer::Stop() { m_kServer.Stop(); }

Json AccountServicePeer::Server(int id, std::string_view ip, int port, std::string_view name, int tag, int season) {
  return Json{{"id", id},           {"ip", ip},    {"port", port},    {"name", EscapeURL(name)},
              {"tag", tag},         {"flag", 0},   {"open_at", 0},    {"season", season},
              {"down_time", 0}};
}

Json AccountServicePeer::Role(int serverId, int id, std::string_view name, int64_t time) {
  return Json{{"server_id", serverId}, {"id", id}, {"name", name}, {"icon", 1}, {"gid", 0}, {"time", time}};
}

// The two URLs are built from BaseUrl() at the time of the call, so the JSON holds whatever
// address the peer has then.
Json AccountServicePeer::AuthReply(const Json& recommend, const Json& role, const Json& loginWithData) const {
  return Json{{"token", "tok-3f9a1c0e7b"},
              {"expire_time", 1900000000000},
              {"last_server_id", 0},
              {"recommend", recommend},
              {"list_url", ListUrl()},
              {"role", role},
              {"login_with_data", loginWithData},
              {"server_list", Json::array({recommend})},
              {"notify_url", NotifyUrl()}};
}

std::string AccountServicePeer::EscapeURL(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a byte from 0x80 up would be negative as a signed char, and c >> 4
  // would then index before the table. A space (0x20) becomes %20, and the two UTF-8 bytes C3 A9
  // become %C3%A9.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

void AccountServicePeer::SetAuthReply(const Json& authResult) { SetAuthRaw({200, Text(authResult)}); }

void AccountServicePeer::SetAuthRaw(Reply reply) {
  std::lock_guard<std::mutex> lock(m_kMutex);
  // The copy has to come before the move, or the first path would be given a moved-from reply.
  m_Replies[Kind::Velkor] = reply;
  m_Replies[Kind::Halcyra] = std::move(reply);
}

void AccountServicePeer::SetServerList(const Json& serverList) { SetServerListRaw({200, Text(serverList)}); }

void AccountServicePeer::SetServerListRaw(Reply reply) {
  std::lock_guard<std::mutex> lock(m_kMutex);
  m_Replies[Kind::List] = std::move(reply);
}

// Adds or replaces the answer for one id. Handle looks here only while no raw reply is set for
// this path.
void AccountServicePeer::SetServerTag(int serverId, int tag, int64_t downTime) {
  std::lock_guard<std::mutex> lock(m_kMutex);
  m_ServerTags[serverId] = Json{{"tag", tag}, {"down_time", downTime}};
}

void AccountServicePeer::SetServerTagRaw(Reply reply) {
  std::lock_guard<std::mutex> lock(m_kMutex);
  // A raw reply wins over the per-id answers for every id, and it stays in force because nothing
  // here erases entries from m_Replies.
  m_Replies[Kind::ServerTag] = std::move(reply);
}

void AccountServicePeer::SetNotify(std::string_view title, std::string_view notify) {
  SetNotifyRaw({200, Text(Json{{"maintain_notify", {{"notify", notify}, {"title", title}}}})});
}

void AccountServicePeer::SetNotifyRaw(Reply reply) {
  std::lock_guard<std::mutex> lock(m_kMutex);
  m_Replies[Kind::Notify] = std::move(reply);
}

std::vector<AccountServicePeer::Call> AccountServicePeer::Calls() const {
  std::lock_guard<std::mutex> lock(m_kMutex);
  return m_Calls;
}

std::vector<AccountServicePeer::Call> AccountServicePeer::CallsTo(std::string_view path) const {
  std::lock_guard<std::mutex> lock(m_kMutex);
  std::vector<Call> out;
  for (const Call& c : m_Calls) {
    if (c.path == path) out.push_back(c);
  }
  return out;
}

std::vector<std::string> AccountServicePeer::Problems() const {
  std::lock_guard<std::mutex> lock(m_kMutex);
  std::vector<std::string> out;
  for (const Call& c : m_Calls) {
    // Gives lines such as: GET /notify: unexpected Content-Type.
    if (!c.problem.empty()) out.push_back(c.method + " " + c.path + ": " + c.problem);
  }
  return out;
}

// The count is a running total of the recorded calls to the path, failed ones included, not of
// calls made since the wait began. With two calls already recorded, waiting for one more means
// passing 3. Handle wakes this before it returns its reply, so the client may not have its answer
// yet when this gives true.
bool AccountServicePeer::WaitForCalls(std::string_view path, size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(m_kMutex);
  return m_kChanged.wait_for(lock, limit, [&] {
    size_t n = 0;
    for (const Call& c : m_Calls) n += c.path == path ? 1 : 0;
    return n >= count;
  });
}

// Tests method, then Content-Type, then body, and reports only the first fault. It uses nothing
// but its arguments, so Handle can run it without the lock.
std::string AccountServicePeer::Check(Kind kind, const HttpTestServer::Request& request, const Json& body) {
  const bool post = kind == Kind::Velkor || kind == Kind::Halcyra || kind == Kind::ServerTag;
  const char* method = post ? "POST" : "GET";
  if (request.method != method) return "method " + request.method + ", expected " + method;
  // The two GET paths differ: the notice must come without a Content-Type, while the list must
  // carry the JSON one although it has no body.
  if (kind == Kind::Notify) {
    if (request.HasHeader("Content-Type")) return "unexpected Content-Type";
  } else if (request.Header("Content-Type") != kJsonContentType) {
    return "Content-Type \"" + request.Header("Content-Type") + "\"";
  }
  if (!post) return request.body.empty() ? std::string() : std::string("unexpected body");
  // Handle also marks an empty body as discarded, so a POST without a body ends here.
  if (body.is_discarded()) return "body is not JSON";
  switch (kind) {
    case Kind::Velkor:
      return CheckFields(body, {{"account", 's'}, {"password", 's'}}, "");
    case Kind::Halcyra: {
      std::string problem = CheckFields(body, {{"account", 's'}, {"timestamp", 's'}, {"sign", 's'}}, "");
      if (!problem.empty()) return problem;
      auto claim = body.find("claim");
      if (claim == body.end()) return "field \"claim\" missing";
      problem = CheckFields(*claim,
                            {{"device_id", 's'}, {"device_os", 's'}, {"device", 's'}, {"ad_id", 's'},
                             {"app_version", 's'}, {"res_version", 's'}, {"device_language", 'i'},
                             {"country", 's'}, {"game_language", 'i'}},
                            "claim: ");
      // The test for an empty problem must stay first: operator[] on a const object requires the
      // key to exist, and CheckFields has just proved that it does.
      if (problem.empty() && (*claim)["device_os"] != "Android") problem = "claim: device_os is not \"Android\"";
      return problem;
    }
    case Kind::ServerTag:
      return CheckFields(body, {{"server_id", 'i'}, {"device_id", 's'}}, "");
    default:
      return {};
  }
}

AccountServicePeer::Reply AccountServicePeer::Handle(Kind kind, const HttpTestServer::Request& request) {
  Call call;
  call.method = request.method;
  call.path = request.path;
  call.contentType = request.Header("Content-Type");
  // With exceptions turned off, a parse error gives a discarded value instead of throwing out of
  // the handler.
  call.body = request.body.empty() ? Json(Json::value_t::discarded) : Json::parse(request.body, nullptr, false);
  call.problem = Check(kind, request, call.body);
  call.at = std::chrono::steady_clock::now();

  std::lock_guard<std::mutex> lock(m_kMutex);
  const bool bad = !call.problem.empty();
  // Read before the call is moved into m_Calls. Check has already proved server_id to be an
  // integer, so get cannot throw; a failed call may lack the field and keeps 0.
  const int serverId =
      kind == Kind::ServerTag && !bad ? call.body["server_id"].get<int>() : 0;
  m_Calls.push_back(std::move(call));
  m_kChanged.notify_all();
  if (bad) return PlainReply(400, "bad_request");
  // A scripted reply comes first, then the per-id tag, then 404 for a path without a script. A
  // poll for id 7 with neither set gets tag 1 and down_time 0. The reply is copied out while the
  // lock is held, so a setter cannot change it halfway.
  if (auto it = m_Replies.find(kind); it != m_Replies.end()) return it->second;
  if (kind == Kind::ServerTag) {
    auto tag = m_ServerTags.find(serverId);
    return {200, Text(tag != m_ServerTags.end() ? tag->second : Json{{"tag", 1}, {"down_time", 0}})};
  }
  return PlainReply(404, "not scripted");
}

}  // namespace pf
