#pragma once
// The local development peer: the account web service and the game server on 127.0.0.1
// (ephemeral ports), scripted from a DevScenario. Poll logs what arrived since the last call
// (paths and message names; of the requests only the arguments of "see" and "op", which hold
// no secret) and sends the frames of the rules those requests match, delayed ones when due,
// with a line per frame that names its pushes ("evt" and "info" items by their names).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/testkit/AccountServicePeer.h"
#include "platform/testkit/GameServerPeer.h"
#include "tools/devserver/DevScenario.h"

namespace hm {

class DevServer {
 public:
  explicit DevServer(DevScenario scenario) : m_kScenario(std::move(scenario)) {}
  ~DevServer() { Stop(); }
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // False (logged) when a peer cannot listen.
  bool Start();
  void Stop();
  // Call every few milliseconds.
  void Poll();

  std::string AccountUrl() const { return m_kAccount.BaseUrl(); }
  int GamePort() const { return m_kGame.Port(); }
  pf::GameServerPeer& Game() { return m_kGame; }
  pf::AccountServicePeer& Account() { return m_kAccount; }

  static int64_t WallMilliseconds();

 private:
  struct Pending {
    int64_t dueMs;  // server clock
    int64_t delayMs;
    DevScenario::Json body;
  };
  void UpdateClock();
  void Answer(const DevScenario::Json& message);
  void Send(const DevScenario::Json& body, int64_t delayMs);
  int64_t ServerMilliseconds() const { return WallMilliseconds() + m_kScenario.serverMsOffset; }

  DevScenario m_kScenario;
  pf::AccountServicePeer m_kAccount;
  pf::GameServerPeer m_kGame;
  size_t m_iCallsSeen = 0;
  size_t m_iMessagesSeen = 0;
  bool m_bStarted = false;
  std::vector<Pending> m_kPending;     // in due order
  std::vector<int> m_kOnceFiredOn;     // per rule: the connection it last fired on, 0 for none
};

}  // namespace hm
