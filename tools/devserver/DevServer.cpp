#include "tools/devserver/DevServer.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"

namespace hm {

int64_t DevServer::WallMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool DevServer::Start() {
  if (m_bStarted) return true;
  if (!m_kGame.Start()) return false;
  if (!m_kAccount.Start()) {
    m_kGame.Stop();
    return false;
  }
  m_bStarted = true;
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

void DevServer::UpdateClock() {
  const int64_t now = WallMilliseconds() + m_kScenario.serverMsOffset;
  m_kGame.SetServerMilliseconds(now);
  pf::GameServerPeer::Json login = m_kScenario.login;
  login["now_time"] = now;
  if (!login.contains("join_server_ts")) login["join_server_ts"] = now / 1000;
  m_kGame.SetLoginReply(std::move(login));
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
    if (name != "ping") pf::Log::Info(pf::Cat("[devserver] game <- ", name, " (seq ", m.sequence, ")"));
    if (name == "login") pf::Log::Info("[devserver] game -> login");
    if (name == "login_done") {
      for (const auto& frame : m_kScenario.afterLoginDone) {
        if (m_kGame.Push(frame)) pf::Log::Info(pf::Cat("[devserver] game -> ", frame[0].get<std::string>()));
      }
    }
  }
  m_iMessagesSeen = messages.size();
  const std::string fault = m_kGame.ProtocolError();
  static std::string reported;
  if (!fault.empty() && fault != reported) {
    reported = fault;
    pf::Log::Error(pf::Cat("[devserver] protocol fault: ", fault));
  }
}

}  // namespace hm
