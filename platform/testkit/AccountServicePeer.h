#pragma once
// A scripted account web service on the HTTP test server (127.0.0.1, ephemeral port): the two
// auth paths, the server list, the server-state poll and the maintenance notice. Every call is
// recorded with its time and checked: method, Content-Type and body fields. A call that fails
// a check is answered 400 and its problem recorded. Thread-safe.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/testkit/HttpTestServer.h"

namespace pf {

class AccountServicePeer {
 public:
  using Json = nlohmann::ordered_json;
  using Reply = HttpTestServer::Response;

  static constexpr std::string_view kVelkorPath = "/auth/velkor";
  static constexpr std::string_view kHalcyraPath = "/auth/halcyra";
  static constexpr std::string_view kServerTagPath = "/server_tag";
  static constexpr std::string_view kListPath = "/server_list";
  static constexpr std::string_view kNotifyPath = "/notify";
  static constexpr std::string_view kJsonContentType = "application/json;charset=utf-8";

  struct Call {
    std::string method;
    std::string path;
    std::string contentType;
    Json body;            // discarded when the body is not JSON (or empty)
    std::string problem;  // empty when the call passed its checks
    std::chrono::steady_clock::time_point at;
  };

  AccountServicePeer() = default;
  ~AccountServicePeer() { Stop(); }
  AccountServicePeer(const AccountServicePeer&) = delete;
  AccountServicePeer& operator=(const AccountServicePeer&) = delete;

  bool Start();
  void Stop();
  std::string BaseUrl() const { return m_kServer.BaseUrl(); }
  std::string ListUrl() const { return BaseUrl() + std::string(kListPath); }
  std::string NotifyUrl() const { return BaseUrl() + std::string(kNotifyPath); }

  // --- Records ----------------------------------------------------------------------------
  // A ServerInfo object; the name is sent URL-escaped.
  static Json Server(int id, std::string_view ip, int port, std::string_view name, int tag = 1, int season = 1);
  static Json Role(int serverId, int id, std::string_view name, int64_t time);
  // A good auth reply: a token, this peer's list and notice addresses, `recommend` also as the
  // one entry of server_list, the role, and login_with_data.
  Json AuthReply(const Json& recommend, const Json& role, const Json& loginWithData) const;
  static std::string EscapeURL(std::string_view text);

  // --- Script (both auth paths share one reply) ----------------------------------------------
  void SetAuthReply(const Json& authResult);
  // Any other answer: a bare error word, "", "null", bad JSON, an HTTP error, a delay.
  void SetAuthRaw(Reply reply);
  void SetServerList(const Json& serverList);
  void SetServerListRaw(Reply reply);
  // The poll answers {"tag", "down_time"} per id ({"tag": 1, "down_time": 0} by default).
  void SetServerTag(int serverId, int tag, int64_t downTime);
  void SetServerTagRaw(Reply reply);
  void SetNotify(std::string_view title, std::string_view notify);
  void SetNotifyRaw(Reply reply);

  // --- Observation ------------------------------------------------------------------------
  std::vector<Call> Calls() const;
  std::vector<Call> CallsTo(std::string_view path) const;
  std::vector<std::string> Problems() const;
  bool WaitForCalls(std::string_view path, size_t count, std::chrono::milliseconds limit) const;

 private:
  enum class Kind { Velkor, Halcyra, ServerTag, List, Notify };
  Reply Handle(Kind kind, const HttpTestServer::Request& request);
  static std::string Check(Kind kind, const HttpTestServer::Request& request, const Json& body);

  HttpTestServer m_kServer;
  mutable std::mutex m_kMutex;
  mutable std::condition_variable m_kChanged;
  std::vector<Call> m_Calls;
  std::map<Kind, Reply> m_Replies;
  std::map<int, Json> m_ServerTags;
};

}  // namespace pf
