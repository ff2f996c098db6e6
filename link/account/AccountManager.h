#pragma once
// The account exchange before the game channel opens: the auth reply, the server list and
// map, the selected server and role, the server-state polls, the saved account, the "login"
// request and the refused-login dialog. Main thread only; web requests run as routines of
// the routine service and resume on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/utility/SerializableDictionary.h"
#include "foundation/utility/Singleton.h"
#include "link/account/AuthResult.h"
#include "link/account/Auth_Halcyra.h"
#include "link/account/Auth_Velkor.h"
#include "link/account/MaintainNotify.h"
#include "link/account/ServerInfo.h"
#include "link/account/ServerList.h"

namespace pf {
class WebRequest;
}  // namespace pf

namespace hm {

enum class GameStatus;

class AccountManager : public Singleton<AccountManager>,
                       public std::enable_shared_from_this<AccountManager> {
 public:
  using Json = nlohmann::ordered_json;
  using ReplyCallback = std::function<void(const std::string& text)>;

  static constexpr std::string_view AUTH_TYPE_VELKOR = "velkor";
  static constexpr std::string_view AUTH_TYPE_HALCYRA = "halcyra";
  static constexpr std::string_view LAST_USER_NAME_KEY = "ACCOUNT_NAME";
  static constexpr std::string_view LAST_USER_PASSWORD = "ACCOUNT_PASSWORD";
  static constexpr std::string_view LAST_SERVER_ID_KEY = "{0}:LAST_ACCOUNT_SERVER_ID";
  // Whole server seconds between two polls of one server.
  static constexpr int64_t kServerTagInterval = 121;

  // --- Saved account ----------------------------------------------------------------------
  std::string LastAccountName() const;
  // "" when nothing is stored or the protected value cannot be decrypted.
  std::string LastAccountPassword() const;
  int LastServerID() const;
  void SaveServerID(int id);
  // Reports CONNECT_GS_DONE; with a name and a password, saves both (the password protected).
  void LoginSucceed(const std::string& accountName, const std::string& password);

  // --- Auth -------------------------------------------------------------------------------
  static std::string AuthBody(const Auth_Velkor& body);
  static std::string AuthBody(const Auth_Halcyra& body);
  // The reply lines of the auth and server-list steps are logged (redacted) under `logTag`,
  // the caller's step ("[LoginUIForm._authorCallback]" for the login screen).
  //
  // Reports ACCOUNT_AUTH_START and POSTs the body to the channel's auth path; calls back on the
  // main thread with the reply text, "" on any transport or HTTP failure.
  void PostRequestAuth(std::string_view channel, std::string body, ReplyCallback kCallback,
                       std::string_view logTag = "[AccountManager.PostRequestAuth]");
  // Reports ACCOUNT_AUTH_DONE and reads an auth reply. A good reply is kept (AuthResult) and
  // reports CREATE_ACCOUNT for a new account; a reply that fails to read resets the account.
  // Returns "" on success, else the text key to show.
  std::string OnAuthReply(const std::string& accountName, const std::string& text,
                          std::string_view logTag = "[AccountManager.OnAuthReply]");
  // The text key of an auth reply: "" for a good AuthResult (stored in `out` when given).
  static std::string ReadAuthReply(const std::string& text, hm::AuthResult* out = nullptr,
                                   std::string* error = nullptr);

  const std::string& AccountName() const { return m_kAccountName; }
  const std::optional<hm::AuthResult>& AuthResultData() const { return m_kAuthResult; }
  // Keeps both, unescapes recommend.name and clears the chosen server.
  void AuthResult(std::string accountName, hm::AuthResult result);
  void Reset();

  // --- Server list ------------------------------------------------------------------------
  // GETs list_url of the auth reply; calls back with the reply text ("" on failure).
  void RequestServerList(ReplyCallback kCallback, std::string_view logTag = "[AccountManager.RequestServerList]");
  // InitServerList when the text reads as a server list with at least one server.
  bool OnServerListReply(const std::string& text);
  void InitServerList(std::vector<Roles> roles, std::vector<ServerInfo> servers);
  const ServerList& GetServerList() const { return m_serverList; }
  int ServerCount() const { return m_kServerMap.Count(); }
  std::optional<ServerInfo> GetServerData(int id) const;
  std::optional<ServerInfo> GetLastServerData() const;
  std::optional<ServerInfo> GetRecommendServer() const;
  std::string GetServerUrl() const;
  std::optional<ServerInfo> GetServerURec() const;
  std::optional<Roles> GetServerRole() const;
  std::string GetNotifyUrl() const;

  // --- Selection --------------------------------------------------------------------------
  std::optional<ServerInfo> GetSelectServerinfo() const;
  void SetSelectServer(int id);
  void SetSelectRoleID(int id) { m_selectRoleId = id; }
  int GetSelectRoleID() const;

  // --- Server state -----------------------------------------------------------------------
  void OnUpdate();
  void SendRequestTag(int serverid);
  void SetServerTag(int id, int tag, int64_t downtime);

  // --- Maintenance notice -----------------------------------------------------------------
  const std::optional<MaintainNotify>& GetMaintainNotify() const { return maintain_notify; }
  void SetMaintainNotify(std::optional<MaintainNotify> notify) { maintain_notify = std::move(notify); }
  // GETs notify_url and keeps its notice; calls back with whether a notice is held.
  void RequestMaintainNotify(std::function<void(bool)> kCallback);
  static constexpr uint64_t kMaintainNotifyMaxBytes = 64 * 1024;

  // --- Game server ------------------------------------------------------------------------
  void Login(bool bReconnect);
  void LoginFailed(const std::vector<Json>& data);
  // The text key and its parameters for a refusal; none for an empty reason.
  struct LoginFailure {
    std::string key;
    std::string p1;
    std::string p2;
  };
  static std::optional<LoginFailure> LoginFailedText(const std::vector<Json>& data);

  // Server-supplied addresses: https, or http to a loopback host.
  static bool IsAllowedServiceUrl(std::string_view url);
  static std::string UnEscapeURL(std::string_view text);
  // Whole seconds since 1970 UTC as local "f" text (full date, short time).
  static std::string ParseTimeToString(uint64_t seconds);

 private:
  void Report(GameStatus status);
  void FireSelectServer();
  // GET or POST with the time-out (and the JSON header when `json`); `done` runs on the main
  // thread unless the manager is gone.
  bool Send(std::shared_ptr<pf::WebRequest> request, bool json,
            std::function<void(AccountManager&, pf::WebRequest&)> done);

  std::string m_kAccountName;
  std::optional<hm::AuthResult> m_kAuthResult;
  std::optional<MaintainNotify> maintain_notify;
  ServerList m_serverList;
  static inline SerializableDictionary<int, ServerInfo> m_kServerMap;
  std::unordered_map<int, int64_t> m_requestTag;
  std::optional<ServerInfo> m_selectinfo;
  int m_selectRoleId = -1;
};

}  // namespace hm
