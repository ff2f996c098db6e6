/*
 * Takes a player from the auth reply to the "login" request. The auth reply is parsed and stored,
 * its addresses lead to the server list and the notice, and its token goes out with the selected
 * role. Web calls share Send, which starts a RunRequest routine and brings the reply back to a
 * callback. The expected order is PostRequestAuth, OnAuthReply, RequestServerList,
 * OnServerListReply, an optional selection, then Login. m_kAuthResult ties the steps together:
 * without it, list requests, polls and Login stop early.
 */
#include "link/account/AccountManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <utility>

#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/events/GameStatusArgs.h"
#include "foundation/text/LogRedactor.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "link/account/AccountJson.h"
#include "link/account/AccountServices.h"
#include "link/account/RMaintainNotify.h"
#include "link/account/RServerTag.h"
#include "link/account/ServerTag.h"
#include "link/network/NetworkSendEventArgs.h"
#include "platform/core/Log.h"
#include "platform/engine/SecureStore.h"
#include "platform/framework/EventBus.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/ReferencePool.h"
#include "platform/framework/Routine.h"
#include "platform/network/WebRequest.h"
#include "ui/helper/UIHelper.h"

namespace hm {
namespace {

constexpr std::string_view kJsonContentType = "application/json;charset=utf-8";

// Pairs a reply word with a text key. Both are views, so the tables must be filled from string
// literals or other storage that outlives them.
struct WordKey {
  std::string_view word;
  std::string_view key;
};

// Refusals arrive as bare words rather than JSON. ReadAuthReply matches them before parsing, since
// the parser would reject them and they would count as unreadable.
constexpr std::array<WordKey, 7> kAuthWords{{
    {"failed", "login_window_verification_error_1"},
    {"internal_error", "login_window_verification_error_2"},
    {"password_incorrect", "login_window_verification_error_3"},
    {"password_length_limited", "login_window_verification_error_4"},
    {"create_failed", "login_window_verification_error_5"},
    {"cannot_create_account", "login_window_verification_error_6"},
    {"platform_incorrect", "login_window_verification_error_7"},
}};
// Shares its key with the word "failed", so the key alone cannot tell an empty reply from that
// refusal; OnAuthReply tests the text instead.
constexpr std::string_view kAuthEmpty = "login_window_verification_error_1";
constexpr std::string_view kAuthNothing = "login_window_verification_error_8";
constexpr std::string_view kAuthUnreadable = "login_window_verification_error_9";

constexpr std::array<WordKey, 11> kLoginWords{{
    {"failed", "login_window_login_error_1"},
    {"internal_error", "login_window_login_error_2"},
    {"param_incorrect", "login_window_login_error_3"},
    {"token_expiration", "login_window_login_error_4"},
    {"cannot_create_role", "login_window_login_error_5"},
    {"camp_incorrect", "login_window_login_error_6"},
    {"full", "login_window_login_error_7"},
    {"repeat_name", "login_window_login_error_8"},
    {"length_limited", "login_window_login_error_9"},
    {"maintenance", "login_window_login_error_10"},
    {"ban", "login_window_login_error_11"},
}};
constexpr std::string_view kLoginUnknown = "login_window_login_error_12";

// Takes the text by value because Redact edits in place; the caller's reply stays intact for
// parsing.
std::string Redacted(std::string text) {
  LogRedactor::Redact(text);
  return text;
}

// The result is a view into the caller's text and must not outlive it. The cast to unsigned char
// is needed because isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Gives each account its own slot: the name "bob" yields "bob:LAST_ACCOUNT_SERVER_ID". The pattern
// must keep its "{0}", because replace throws when find returns npos.
std::string ServerIdKey(const std::string& accountName) {
  std::string key(AccountManager::LAST_SERVER_ID_KEY);
  key.replace(key.find("{0}"), 3, accountName);
  return key;
}

// The parameters are taken by value so that they live in the coroutine frame across the wait;
// references could dangle once the starter returns. `done` runs after success and failure alike,
// so it has to check the result itself.
pf::Routine RunRequest(std::shared_ptr<pf::WebRequest> request, std::function<void(pf::WebRequest&)> done) {
  request->SendWebRequest();
  co_await pf::WaitForOperation(request);
  done(*request);
}

// Returns 0 to 15, or -1 for a character that is no hex digit, which UnEscapeURL uses to leave
// malformed escapes alone.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// --- Saved account ------------------------------------------------------------------------

std::string AccountManager::LastAccountName() const {
  return pf::Prefs::GetString(LAST_USER_NAME_KEY);
}

std::string AccountManager::LastAccountPassword() const {
  const std::string sealed = pf::Prefs::GetString(LAST_USER_PASSWORD);
  if (sealed.empty()) return {};
  // The store name given here must match the one LoginSucceed passes to Encrypt.
  return pf::SecureStore::Decrypt(LAST_USER_PASSWORD, sealed).value_or(std::string());
}

int AccountManager::LastServerID() const {
  // The slot depends on the account name, which is set by a good auth reply; before that the
  // answer is 0, meaning no saved server.
  if (m_kAccountName.empty()) return 0;
  return pf::Prefs::GetInt(ServerIdKey(m_kAccountName), 0);
}

void AccountManager::SaveServerID(int id) {
  // 0 stands for "no server" in LastServerID, so ids of 0 or below are never written over a saved
  // one.
  if (id <= 0 || m_kAccountName.empty()) return;
  pf::Prefs::SetInt(ServerIdKey(m_kAccountName), id);
  pf::Prefs::Save();
}

void AccountManager::LoginSucceed(const std::string& accountName, const std::string& password) {
  // Reported ahead of the empty check, so a login without a name or password still counts as
  // connected but leaves the saved account as it was.
  Report(GameStatus::CONNECT_GS_DONE);
  if (accountName.empty() || password.empty()) return;
  pf::Prefs::SetString(LAST_USER_NAME_KEY, accountName);
  if (auto sealed = pf::SecureStore::Encrypt(LAST_USER_PASSWORD, password)) {
    pf::Prefs::SetString(LAST_USER_PASSWORD, *sealed);
  } else {
    // Never fall back to the plain text; an older protected value would belong to another login.
    pf::Prefs::DeleteKey(LAST_USER_PASSWORD);
    pf::Log::Error("[AccountManager.LoginSucceed] The password cannot be protected and is not saved.");
  }
  pf::Prefs::Save();
}

// --- Auth ---------------------------------------------------------------------------------

std::string AccountManager::AuthBody(const Auth_Velkor& body) { return AccountJson::WriteText(body); }
std::string AccountManager::AuthBody(const Auth_Halcyra& body) { return AccountJson::WriteText(body); }

// Calls back with empty text at once if the request cannot be started, otherwise when it ends. If
// the manager is destroyed while waiting, the callback does not run.
void AccountManager::PostRequestAuth(std::string_view channel, std::string body, ReplyCallback kCallback,
                                     std::string_view logTag) {
  Report(GameStatus::ACCOUNT_AUTH_START);
  std::string url = GameDef::AUTH_HTTP_URL();
  // The auth address must contain "{0}", where the channel name goes; without it replace throws
  // std::out_of_range.
  url.replace(url.find("{0}"), 3, channel);
  auto request = pf::WebRequest::Post(url, std::move(body));
  // The tag is copied into a string because the routine can outlast the view passed by the caller.
  const bool sent = Send(std::move(request), true, [kCallback, tag = std::string(logTag)](AccountManager&, pf::WebRequest& r) {
    const std::string text = r.result() == pf::WebRequest::Result::Success ? r.text() : std::string();
    if (text.empty() && !r.error().empty()) {
      pf::Log::Debug(pf::Cat(tag, " ", r.error(), "--", r.url()));
    }
    pf::Log::Debug(pf::Cat(tag, " Request auth callback:", Redacted(text)));
    if (kCallback) kCallback(text);
  });
  if (!sent && kCallback) kCallback({});
}

// Sorts a reply in a fixed order: blank, known refusal word, invalid JSON, JSON null, unreadable
// record, good record. `out` is written only for a good record, and `error` only for the two
// unreadable cases.
std::string AccountManager::ReadAuthReply(const std::string& text, hm::AuthResult* out, std::string* error) {
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty()) return std::string(kAuthEmpty);
  for (const auto& [word, key] : kAuthWords) {
    if (trimmed == word) return std::string(key);
  }
  // The false argument turns parse exceptions off; bad text comes back as a discarded value,
  // tested next.
  const Json j = Json::parse(trimmed, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "not JSON text";
    return std::string(kAuthUnreadable);
  }
  if (j.is_null()) return std::string(kAuthNothing);
  hm::AuthResult result;
  std::string err;
  if (!JsonMapper::Read(j, result, err)) {
    if (error) *error = err;
    return std::string(kAuthUnreadable);
  }
  if (out) *out = std::move(result);
  return {};
}

std::string AccountManager::OnAuthReply(const std::string& accountName, const std::string& text,
                                        std::string_view logTag) {
  Report(GameStatus::ACCOUNT_AUTH_DONE);
  pf::Log::Debug(pf::Cat(logTag, " Author result:", Redacted(text)));
  // Inside this class the plain name AuthResult means the method, so the type needs its hm::
  // qualifier.
  hm::AuthResult result;
  std::string error;
  const std::string key = ReadAuthReply(text, &result, &error);
  if (key.empty()) {
    if (text.find("\"new_account\":true") != std::string::npos) Report(GameStatus::CREATE_ACCOUNT);
    AuthResult(accountName, std::move(result));
    // A refusal word such as "ban" is not in the auth table and would be unreadable here, whereas
    // "password_incorrect" matches none of the branches below: its key is returned and the stored
    // account is left untouched.
    pf::Log::Debug(pf::Cat(logTag, " Account auth success."));
  } else if (Trim(text).empty()) {
    pf::Log::Error(pf::Cat(logTag, " Author result error,result json is null or empty."));
  } else if (key == kAuthNothing) {
    pf::Log::Error(pf::Cat(logTag, " Auth result data is null."));
  } else if (key == kAuthUnreadable) {
    // Clears the previous login too, so a later Login call stops at its missing auth result
    // instead of sending an old token.
    Reset();
    pf::Log::Error(pf::Cat(logTag, " Json:[", Redacted(text), "] decode error:", error));
  }
  return key;
}

void AccountManager::AuthResult(std::string accountName, hm::AuthResult result) {
  m_kAccountName = std::move(accountName);
  // Unescape exactly once: a second pass would change the name again, as "%2541" becomes "%41" and
  // then "A".
  if (result.recommend) result.recommend->name = UnEscapeURL(result.recommend->name);
  m_kAuthResult = std::move(result);
  // A choice made under the previous auth reply must not carry over; GetSelectServerinfo now falls
  // back to the new recommended server.
  m_selectinfo.reset();
}

void AccountManager::Reset() {
  m_selectinfo.reset();
  m_kAccountName.clear();
  m_kAuthResult.reset();
  m_kServerMap.Clear();
}

// --- Server list --------------------------------------------------------------------------

void AccountManager::RequestServerList(ReplyCallback kCallback, std::string_view logTag) {
  const std::string url = GetServerUrl();
  // The address comes from the auth reply, so it is checked before use. A refusal still answers
  // the callback, with empty text, before this method returns.
  if (!m_kAuthResult || !IsAllowedServiceUrl(url)) {
    pf::Log::Error(pf::Cat("[AccountManager.RequestServerList] Server list address refused: ", url));
    if (kCallback) kCallback({});
    return;
  }
  const bool sent = Send(pf::WebRequest::Get(url), true, [kCallback, tag = std::string(logTag)](AccountManager&, pf::WebRequest& r) {
    std::string text;
    if (r.result() == pf::WebRequest::Result::Success) {
      text = r.text();
    } else {
      pf::Log::Debug(pf::Cat(tag, " ", r.error(), "--", r.url()));
    }
    pf::Log::Debug(pf::Cat(tag, " serverlist result:", Redacted(text)));
    if (kCallback) kCallback(text);
  });
  if (!sent && kCallback) kCallback({});
}

bool AccountManager::OnServerListReply(const std::string& text) {
  ServerList list;
  std::string error;
  // A readable list without servers counts as a failure, and the lists already held stay in place.
  // In that case `error` can be empty, hence the conditional space in the log line.
  if (!text.empty() && JsonMapper::ParseText(text, list, error) && !list.servers.empty()) {
    InitServerList(std::move(list.roles), std::move(list.servers));
    return true;
  }
  pf::Log::Error(pf::Cat("[AccountManager.OnServerListReply] Author result error,result json is null or empty.",
                         error.empty() ? "" : " ", error));
  return false;
}

void AccountManager::InitServerList(std::vector<Roles> roles, std::vector<ServerInfo> servers) {
  if (!servers.empty()) {
    m_kServerMap.Clear();
    for (ServerInfo& server : servers) {
      server.name = UnEscapeURL(server.name);
      // Stores a copy, since the vector itself is moved into m_serverList below. When two servers
      // share an id, the later one wins.
      m_kServerMap[server.id] = server;
    }
  }
  // Puts the roles with the highest time first; the stable sort keeps equal times in reply order,
  // so times 5, 9, 9 become 9, 9, 5 with the two nines unswapped.
  std::stable_sort(roles.begin(), roles.end(), [](const Roles& a, const Roles& b) { return a.time > b.time; });
  m_serverList.roles = std::move(roles);
  m_serverList.servers = std::move(servers);
}

std::optional<ServerInfo> AccountManager::GetServerData(int id) const {
  // The recommended record takes precedence over the map, and it can answer before a server list
  // has been loaded.
  if (m_kAuthResult && m_kAuthResult->recommend && m_kAuthResult->recommend->id == id) return m_kAuthResult->recommend;
  if (const ServerInfo* server = m_kServerMap.TryGetValue(id)) return *server;
  return std::nullopt;
}

std::optional<ServerInfo> AccountManager::GetLastServerData() const {
  const int id = LastServerID();
  if (id <= 0) return std::nullopt;
  return GetServerData(id);
}

std::optional<ServerInfo> AccountManager::GetRecommendServer() const {
  for (const auto& entry : m_kServerMap) {
    // If several servers carry tag 1, the first in the map's iteration order is returned. This is
    // separate from GetServerURec, which returns the auth reply's own recommendation.
    if (entry.second.tag == 1) return entry.second;
  }
  return std::nullopt;
}

std::string AccountManager::GetServerUrl() const { return m_kAuthResult ? m_kAuthResult->list_url : std::string(); }
std::optional<ServerInfo> AccountManager::GetServerURec() const {
  return m_kAuthResult ? m_kAuthResult->recommend : std::nullopt;
}
std::optional<Roles> AccountManager::GetServerRole() const {
  return m_kAuthResult ? m_kAuthResult->role : std::nullopt;
}
std::string AccountManager::GetNotifyUrl() const { return m_kAuthResult ? m_kAuthResult->notify_url : std::string(); }

// --- Selection ----------------------------------------------------------------------------

std::optional<ServerInfo> AccountManager::GetSelectServerinfo() const {
  // An explicit choice wins; otherwise the auth reply's recommended server counts as selected, so
  // polling can start before the player picks one.
  if (m_selectinfo) return m_selectinfo;
  return GetServerURec();
}

void AccountManager::SetSelectServer(int id) {
  const ServerInfo* server = m_kServerMap.TryGetValue(id);
  // An id missing from the map keeps the current choice and fires no event.
  if (server == nullptr) return;
  // Held as a copy, so the choice survives InitServerList clearing and refilling the map.
  m_selectinfo = *server;
  FireSelectServer();
}

int AccountManager::GetSelectRoleID() const {
  // -1 means nothing was chosen. An explicit 0 is a real choice and hides the auth reply's role:
  // with role 42 in the reply, the result is 42 at -1 but 0 after SetSelectRoleID(0).
  if (m_selectRoleId != -1) return m_selectRoleId;
  return m_kAuthResult && m_kAuthResult->role ? m_kAuthResult->role->id : 0;
}

// --- Server state -------------------------------------------------------------------------

void AccountManager::OnUpdate() {
  // Polls the selected server's state, at most once per interval for each server id. It does
  // nothing until there is both an auth reply and a selected or recommended server.
  if (!m_kAuthResult) return;
  const std::optional<ServerInfo> server = GetSelectServerinfo();
  if (!server) return;
  const int64_t now = AccountServices::ServerSeconds();
  const auto last = m_requestTag.find(server->id);
  // With a last poll at 1000, second 1120 gives 120 < 121 and waits, while 1121 sends. A server
  // with no entry is polled at once.
  if (last != m_requestTag.end() && now - last->second < kServerTagInterval) return;
  // Stamped before sending, so a failed poll also waits out the interval rather than being retried
  // on every update.
  m_requestTag[server->id] = now;
  SendRequestTag(server->id);
}

void AccountManager::SendRequestTag(int serverid) {
  const RServerTag body{serverid, AccountServices::DeviceId()};
  auto request = pf::WebRequest::Post(GameDef::SERVERTAG_HTTP_URL(), AccountJson::WriteText(body));
  // The id is captured by value because the selection may have changed by the time the reply
  // arrives; the state must go to the server that was asked about.
  Send(std::move(request), true, [serverid](AccountManager& self, pf::WebRequest& r) {
    if (r.result() != pf::WebRequest::Result::Success) {
      pf::Log::Debug(pf::Cat(r.error(), "--", r.url()));
      return;
    }
    ServerTag reply;
    std::string error;
    if (!JsonMapper::ParseText(r.text(), reply, error)) {
      pf::Log::Debug(pf::Cat("[AccountManager.SendRequestTag] Bad server state reply: ", error));
      return;
    }
    self.SetServerTag(serverid, reply.tag, reply.down_time);
    // Fired after each readable poll reply as well as from SetSelectServer, so listeners cannot
    // take this event as proof that the player picked a server.
    self.FireSelectServer();
  });
}

void AccountManager::SetServerTag(int id, int tag, int64_t downtime) {
  if (!m_kAuthResult) return;
  // No early exit, so entries sharing the id are all updated. The recommended record is a separate
  // object and gets its own update below.
  for (ServerInfo& server : m_kAuthResult->server_list) {
    if (server.id != id) continue;
    server.tag = tag;
    server.down_time = downtime;
  }
  if (m_kAuthResult->recommend && m_kAuthResult->recommend->id == id) {
    m_kAuthResult->recommend->tag = tag;
    m_kAuthResult->recommend->down_time = downtime;
  }
}

// --- Maintenance notice -------------------------------------------------------------------

void AccountManager::RequestMaintainNotify(std::function<void(bool)> kCallback) {
  const std::string url = GetNotifyUrl();
  // An empty address and a refused one are logged differently, but both answer false before
  // returning.
  if (url.empty() || !IsAllowedServiceUrl(url)) {
    pf::Log::Error(url.empty() ? std::string("公告地址为空")
                               : pf::Cat("[AccountManager.RequestMaintainNotify] Notice address refused: ", url));
    if (kCallback) kCallback(false);
    return;
  }
  auto request = pf::WebRequest::Get(url);
  // The notice is one short record.
  request->SetMaxResponseBytes(kMaintainNotifyMaxBytes);
  // `json` is false, so this GET goes out without the JSON content type. Failures leave an earlier
  // notice in place; the callback's false speaks for this request, not for what GetMaintainNotify
  // returns.
  const bool sent = Send(std::move(request), false, [kCallback](AccountManager& self, pf::WebRequest& r) {
    bool held = false;
    if (r.result() != pf::WebRequest::Result::Success) {
      pf::Log::Debug(pf::Cat(r.error(), "--", r.url()));
    } else {
      RMaintainNotify reply;
      std::string error;
      if (JsonMapper::ParseText(r.text(), reply, error) && reply.maintain_notify) {
        self.SetMaintainNotify(std::move(reply.maintain_notify));
        held = true;
      } else {
        pf::Log::Debug(pf::Cat("[AccountManager.RequestMaintainNotify] Bad notice reply: ", error));
      }
    }
    if (kCallback) kCallback(held);
  });
  if (!sent && kCallback) kCallback(false);
}

// --- Game server --------------------------------------------------------------------------

void AccountManager::Login(bool bReconnect) {
  // Login needs an auth result, an account name and the reply's login data; if one is missing it
  // logs and returns without reporting a status or firing an event.
  if (!m_kAuthResult) {
    pf::Log::Error("[AccountManager.Login] Can not login game,auth result data is null.");
    return;
  }
  if (m_kAccountName.empty()) {
    pf::Log::Error("[AccountManager.Login] Can not login game,account name is null or empty.");
    return;
  }
  if (!m_kAuthResult->HasLoginWithData()) {
    pf::Log::Error("[AccountManager.Login] Can not login game,login_with_data is missing.");
    return;
  }
  // A reconnect skips the start status but sends the same arguments, with the last flag set to
  // true.
  if (!bReconnect) Report(GameStatus::CONNECT_GS_START);
  // The arguments are positional: account name, role id, token, login data, reconnect flag. The
  // login data is dumped to text and sent as a string, not a nested object, and the replace
  // handler substitutes invalid UTF-8 instead of throwing.
  auto* e = NetworkSendEventArgs::Create(
      std::string(GameDef::NETWORK_TAG_LOGIN),
      {Json(m_kAccountName), Json(GetSelectRoleID()), Json(m_kAuthResult->token),
       Json(m_kAuthResult->login_with_data.dump(-1, ' ', false, Json::error_handler_t::replace)),
       Json(bReconnect)});
  if (pf::EventBus* bus = AccountServices::Bus()) {
    bus->Fire(this, e);
  } else {
    pf::Log::Error("[AccountManager.Login] No event service; \"login\" is not sent.");
    // With no bus to take the pooled event, it has to be returned to the pool here.
    pf::ReferencePool::Release(e);
  }
}

// data[0] holds the reason word and later items its parameters. For "ban", "spam", "1700000000"
// the result is login_window_login_error_11 with p1 "spam" and p2 the date text of that second.
std::optional<AccountManager::LoginFailure> AccountManager::LoginFailedText(const std::vector<Json>& data) {
  if (data.empty()) return std::nullopt;
  const std::string word = JsonText::Text(data[0]);
  if (word.empty()) return std::nullopt;
  for (const auto& [reason, key] : kLoginWords) {
    if (word != reason) continue;
    LoginFailure failure{std::string(key), {}, {}};
    if (reason == "ban") {
      // The size checks let a short message through: missing items leave their parameters empty.
      if (data.size() > 1) failure.p1 = JsonText::Text(data[1]);
      if (data.size() > 2) failure.p2 = ParseTimeToString(UT_Helper::ParseULong(JsonText::Text(data[2])));
    }
    return failure;
  }
  // An unlisted reason is still shown, with the raw word as p1: "busy" gives
  // login_window_login_error_12 and "busy".
  return LoginFailure{std::string(kLoginUnknown), word, {}};
}

void AccountManager::LoginFailed(const std::vector<Json>& data) {
  const std::optional<LoginFailure> failure = LoginFailedText(data);
  // No reason word means no dialog.
  if (!failure) return;
  pf::Log::Info(pf::Cat("[AccountManager.LoginFailed] ", failure->key));
  AccountServices::ShowDialog(AccountServices::LanguageText(failure->key, failure->p1, failure->p2));
}

// --- Helpers ------------------------------------------------------------------------------

bool AccountManager::IsAllowedServiceUrl(std::string_view url) {
  std::string scheme(url.substr(0, std::min<size_t>(url.size(), 8)));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool web = scheme.starts_with("https://") || scheme.starts_with("http://");
  return web && pf::WebRequest::IsAllowedUrl(url);
}

// Decodes form-style escapes byte by byte, so "S%31+East" becomes "S1 East". Multi-byte UTF-8
// characters are rebuilt from their separate bytes. Incomplete or non-hex escapes are copied as
// they are: "50%" stays "50%".
std::string AccountManager::UnEscapeURL(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      // Skips the two digits; the loop's own increment steps past the percent sign.
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string AccountManager::ParseTimeToString(uint64_t seconds) {
  return UIHelper::ParseTimeToString(static_cast<int64_t>(seconds), "f");
}

void AccountManager::Report(GameStatus status) { GameStatusArgs::Report(AccountServices::Bus(), this, status); }

// Passes no server along, so a listener has to ask GetSelectServerinfo for the current one.
void AccountManager::FireSelectServer() {
  auto* e = LoginSelectServerArgs::Create();
  if (pf::EventBus* bus = AccountServices::Bus()) {
    bus->Fire(this, e);
  } else {
    pf::ReferencePool::Release(e);
  }
}

// True means the routine was started, not that the request succeeded. On false `done` never runs,
// which is why callers that hold a callback answer it themselves.
bool AccountManager::Send(std::shared_ptr<pf::WebRequest> request, bool json,
                          std::function<void(AccountManager&, pf::WebRequest&)> done) {
  if (json) request->SetRequestHeader("Content-Type", kJsonContentType);
  request->SetTimeout(AccountServices::RequestTimeout());
  RoutineComponent* routines = GameEntry::RoutineComp();
  if (routines == nullptr) {
    pf::Log::Error(pf::Cat("[AccountManager.Send] No routine service; request not sent: ", request->url()));
    return false;
  }
  // A weak pointer keeps a pending request from extending the manager's life. Locking it in the
  // callback holds the manager until `done` returns; if it is already gone, the reply is dropped.
  std::weak_ptr<AccountManager> self = weak_from_this();
  routines->StartAsync(RunRequest(std::move(request), [self, done = std::move(done)](pf::WebRequest& r) {
    if (auto manager = self.lock()) done(*manager, r);
  }));
  return true;
}

}  // namespace hm
