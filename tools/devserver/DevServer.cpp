/*
 * Runs the two peers and drives them from one polled loop. Start brings both up and tells the
 * account peer where the game peer listens. Poll then refreshes the clock, logs new account calls,
 * hands new game messages to Answer and sends the queued frames that are due. Answer sends
 * undelayed frames at once and sorts the rest into m_kPending, which Poll empties from the front.
 * Scripted frames leave only during Poll, so a delay is as fine as the polling interval.
 */
#include "tools/devserver/DevServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/Log.h"

namespace hm {

int64_t DevServer::WallMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool DevServer::Start() {
  if (m_bStarted) return true;
  // The game peer starts first because its port goes into the server entry below. If the account
  // peer fails, the game peer is stopped here, since Stop does nothing while m_bStarted is false.
  if (!m_kGame.Start()) return false;
  if (!m_kAccount.Start()) {
    m_kGame.Stop();
    return false;
  }
  m_bStarted = true;
  m_kOnceFiredOn.assign(m_kScenario.rules.size(), 0);
  const DevScenario& s = m_kScenario;
  pf::AccountServicePeer::Json server =
      pf::AccountServicePeer::Server(s.serverId, "127.0.0.1", m_kGame.Port(), s.serverName, s.serverTag, s.serverSeason);
  pf::AccountServicePeer::Json role = pf::AccountServicePeer::Role(
      s.serverId, s.role.value("id", 1), s.role.value("name", std::string("Demo")), s.role.value("time", int64_t{0}));
  m_kAccount.SetAuthReply(m_kAccount.AuthReply(server, role, s.loginWithData));
  m_kAccount.SetServerList(pf::AccountServicePeer::Json{{"roles", pf::AccountServicePeer::Json::array({role})},
                                                        {"servers", pf::AccountServicePeer::Json::array({server})}});
  m_kAccount.SetServerTag(s.serverId, s.serverTag, 0);
  UpdateClock();
  return true;
}

void DevServer::Stop() {
  if (!m_bStarted) return;
  m_bStarted = false;
  m_kGame.Stop();
  m_kAccount.Stop();
}

// Works on a copy of the scenario's login. It overwrites now_time but fills join_server_ts only
// when absent, and in seconds: 1700000012345 becomes 1700000012. Repeating this in each Poll keeps
// the prepared reply's time recent.
void DevServer::UpdateClock() {
  const int64_t now = ServerMilliseconds();
  m_kGame.SetServerMilliseconds(now);
  pf::GameServerPeer::Json login = m_kScenario.login;
  login["now_time"] = now;
  if (!login.contains("join_server_ts")) login["join_server_ts"] = now / 1000;
  m_kGame.SetLoginReply(std::move(login));
}

void DevServer::Answer(const DevScenario::Json& message) {
  const int connection = m_kGame.ConnectionCount();
  const int64_t now = ServerMilliseconds();
  // Every matching rule answers, not just the first.
  for (size_t i = 0; i < m_kScenario.rules.size(); ++i) {
    const DevScenario::Rule& rule = m_kScenario.rules[i];
    if (!rule.Matches(message)) continue;
    if (rule.once) {
      // With a count of 1, a once rule stores 1 and is then skipped until the count changes, for
      // example to 2.
      if (m_kOnceFiredOn[i] == connection) continue;
      m_kOnceFiredOn[i] = connection;
    }
    for (const DevScenario::Frame& f : rule.frames) {
      if (f.delayMs == 0) {
        Send(f.body, 0);
        continue;
      }
      Pending p{now + f.delayMs, f.delayMs, f.body};
      // upper_bound inserts behind entries with the same due time, so frames due together keep the
      // order in which they were queued.
      auto at = std::upper_bound(m_kPending.begin(), m_kPending.end(), p.dueMs,
                                 [](int64_t due, const Pending& q) { return due < q.dueMs; });
      m_kPending.insert(at, std::move(p));
    }
  }
}

void DevServer::Send(const DevScenario::Json& body, int64_t delayMs) {
  // Times are resolved here and not when the frame was queued, so "$now" in a delayed frame is the
  // moment it leaves. A failed push leaves no log line.
  if (!m_kGame.Push(DevScenario::ResolveTimes(body, ServerMilliseconds()))) return;
  // An "evt" or "info" frame is named by its pushes, any other by its tag.
  const std::string& tag = body[0].get_ref<const std::string&>();
  std::string names;
  if (tag == "evt" || tag == "info") {
    for (size_t i = 1; i < body.size(); ++i) names += (names.empty() ? "" : ", ") + body[i][0].get<std::string>();
  }
  std::string line = pf::Cat("[devserver] game -> ", names.empty() ? tag : names);
  if (delayMs > 0) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(delayMs) / 1000.0);
    line += pf::Cat(" (after ", seconds, " s)");
  }
  pf::Log::Info(line);
}

void DevServer::Poll() {
  if (!m_bStarted) return;
  UpdateClock();
  std::vector<pf::AccountServicePeer::Call> calls = m_kAccount.Calls();
  for (size_t i = m_iCallsSeen; i < calls.size(); ++i) {
    const auto& c = calls[i];
    std::string line = pf::Cat("[devserver] account <- ", c.method, " ", c.path);
    if (c.path.rfind("/auth/", 0) == 0 && c.body.is_object() && c.body.contains("account") &&
        c.body["account"].is_string()) {
      const std::string account = c.body["account"].get<std::string>();
      line += pf::Cat(" account '", account, "'");
      const auto& known = m_kScenario.accounts;
      // An empty account list switches this check off; an unknown name only causes a warning here.
      if (!known.empty() && std::find(known.begin(), known.end(), account) == known.end()) {
        pf::Log::Warning(pf::Cat("[devserver] account '", account, "' is not in the scenario."));
      }
    }
    if (!c.problem.empty()) line += " (refused: " + c.problem + ")";
    pf::Log::Info(line);
  }
  m_iCallsSeen = calls.size();

  std::vector<pf::GameServerPeer::Message> messages = m_kGame.Messages();
  for (size_t i = m_iMessagesSeen; i < messages.size(); ++i) {
    const auto& m = messages[i];
    const std::string name = m.Name();
    if (name == "see" || name == "op") {
      DevScenario::Json args(m.body.begin() + 1, m.body.end());
      pf::Log::Info(pf::Cat("[devserver] game <- ", name, " ", args.dump(), " (seq ", m.sequence, ")"));
    } else if (name != "ping") {
      pf::Log::Info(pf::Cat("[devserver] game <- ", name, " (seq ", m.sequence, ")"));
    }
    if (name == "login") pf::Log::Info("[devserver] game -> login");
    // Pings are left out of the log but still reach the rules.
    Answer(m.body);
  }
  m_iMessagesSeen = messages.size();
  const int64_t now = ServerMilliseconds();
  size_t due = 0;
  // Stopping at the first later entry works because the list is sorted. The sent entries are
  // erased together afterwards, so the index stays valid during the loop.
  while (due < m_kPending.size() && m_kPending[due].dueMs <= now) {
    Send(m_kPending[due].body, m_kPending[due].delayMs);
    ++due;
  }
  m_kPending.erase(m_kPending.begin(), m_kPending.begin() + static_cast<std::ptrdiff_t>(due));
  const std::string fault = m_kGame.ProtocolError();
  // Poll runs often, so a lasting fault is logged once and again only when its text changes. Being
  // static, this memory is shared by all servers in the process.
  static std::string reported;
  if (!fault.empty() && fault != reported) {
    reported = fault;
    pf::Log::Error(pf::Cat("[devserver] protocol fault: ", fault));
  }
}

}  // namespace hm
