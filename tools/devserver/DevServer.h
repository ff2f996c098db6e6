#pragma once
// The local development peer: the account web service and the game server on 127.0.0.1
// (ephemeral ports), scripted from a DevScenario. Poll logs what arrived since the last call
// (paths and message names only, never bodies) and sends the pushes due after "login_done".
#include <cstddef>
#include <cstdint>
#include <string>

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
  void UpdateClock();

  DevScenario m_kScenario;
  pf::AccountServicePeer m_kAccount;
  pf::GameServerPeer m_kGame;
  size_t m_iCallsSeen = 0;
  size_t m_iMessagesSeen = 0;
  bool m_bStarted = false;
};

}  // namespace hm
