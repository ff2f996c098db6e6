#pragma once
// A bare game client for tests of peers: a blocking loopback socket that writes client frames
// (u32 length = 4 + body, u32 sequence, MessagePack body) and reads server frames (u32 length +
// body). Reads give up after the time-out instead of hanging a test.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/testkit/GameServerPeer.h"

namespace pf {

class GameClientSocket {
 public:
  using Json = GameServerPeer::Json;
  using Bytes = GameServerPeer::Bytes;

  GameClientSocket() = default;
  ~GameClientSocket() { Close(); }
  GameClientSocket(const GameClientSocket&) = delete;
  GameClientSocket& operator=(const GameClientSocket&) = delete;

  // False when nothing listens on 127.0.0.1:port.
  bool Connect(int port, int timeoutSeconds = 5);
  void Close();
  int fd() const { return fd_; }

  static Bytes ClientFrame(uint32_t sequence, const Json& body);
  bool Send(uint32_t sequence, const Json& body);
  bool SendBytes(const Bytes& bytes);
  // The next server frame's body bytes; empty on time-out or close.
  Bytes ReadFrame();
  // The next server frame decoded; nullopt on time-out, close or a body that is no MessagePack.
  std::optional<Json> Read();

 private:
  int fd_ = -1;
};

}  // namespace pf
