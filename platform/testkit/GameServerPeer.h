#pragma once
// A scripted game server on 127.0.0.1 (ephemeral port) for tests and the devserver.
// It parses client frames (u32 length = 4 + body, u32 sequence, MessagePack body), records
// them, answers "login" and "ping" as scripted, and sends pushes, raw bytes, "stop",
// or drops the client. One client at a time; a new connection replaces the old one.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf {

class GameServerPeer {
 public:
  using Json = nlohmann::ordered_json;
  using Bytes = std::vector<uint8_t>;

  struct Message {
    uint32_t sequence = 0;
    Json body;  // the decoded array [name, args...]
    std::string Name() const;
  };

  GameServerPeer();
  ~GameServerPeer();
  GameServerPeer(const GameServerPeer&) = delete;
  GameServerPeer& operator=(const GameServerPeer&) = delete;

  // Listens on 127.0.0.1 with an ephemeral port. False (with a log line) on failure.
  bool Start();
  void Stop();
  int Port() const { return m_Port; }

  // --- Script ---------------------------------------------------------------------------
  // Answer "ping" [n] with ["pong", n, ServerMilliseconds()] (on by default).
  void SetAnswerPing(bool answer);
  void SetServerMilliseconds(int64_t ms);
  // Answer "login" with ["login", state] (no answer while unset).
  void SetLoginReply(Json state);
  // Record client frames but answer nothing.
  void SetSilent(bool silent);
  // Stop accepting: new connections are refused (the listening socket is closed).
  void Refuse();

  // --- Pushes (to the current client) ----------------------------------------------------
  // With no client yet, each waits up to the client wait for one to be accepted, then
  // gives false. A client that has just connected may not be accepted yet; to be sure a
  // push reaches a new connection, wait for it with WaitForConnections first.
  void SetClientWait(std::chrono::milliseconds limit);
  bool Push(const Json& body);                         // one frame
  bool PushFrames(const std::vector<Json>& bodies);    // several frames in one write
  bool SendStop(const std::string& reason);            // ["stop", reason]
  bool SendRaw(const Bytes& bytes);                    // exactly these bytes in one write
  // Drops the current client's socket.
  void Drop();

  static Bytes Encode(const Json& body);               // MessagePack of a JSON value
  static Bytes Frame(const Bytes& body);               // u32 big-endian length + body
  static Bytes Frame(const Json& body) { return Frame(Encode(body)); }

  // --- Observation ----------------------------------------------------------------------
  std::vector<Message> Messages() const;
  // Every byte received from clients since Start, in order.
  Bytes ReceivedBytes() const;
  std::vector<Message> MessagesNamed(const std::string& name) const;
  size_t MessageCount() const;
  int ConnectionCount() const { return m_Connections.load(); }
  bool HasClient() const;
  // Sequence numbers of every frame since Start are 0, 1, 2 ... with no gap, across reconnects.
  bool SequencesContinuous() const;
  // The first protocol fault seen in a client frame, empty when none.
  std::string ProtocolError() const;

  bool WaitForMessages(size_t count, std::chrono::milliseconds limit) const;
  bool WaitForConnections(int count, std::chrono::milliseconds limit) const;
  // Until the current client has closed its side.
  bool WaitForClientGone(std::chrono::milliseconds limit) const;

 private:
  void Loop();
  void OnBytes(const uint8_t* data, size_t size);
  void OnMessage(uint32_t sequence, Json body);
  // `wait`: wait (up to m_ClientWait) for a client when there is none.
  bool Write(const Bytes& bytes, bool wait);
  void CloseClient();

  std::thread m_Thread;
  std::atomic<bool> m_Stop{false};
  int m_ListenFd = -1;
  int m_Port = 0;
  int m_WakeFd[2] = {-1, -1};

  mutable std::mutex m_Mutex;
  mutable std::condition_variable m_Changed;
  int m_ClientFd = -1;
  Bytes m_Buffer;
  Bytes m_Received;
  std::vector<Message> m_Messages;
  std::string m_ProtocolError;
  bool m_AnswerPing = true;
  int64_t m_ServerMs = 1700000000000;
  Json m_LoginReply;
  bool m_Silent = false;
  bool m_Refuse = false;
  std::chrono::milliseconds m_ClientWait{5000};
  std::atomic<int> m_Connections{0};  // changed under m_Mutex, so waiters see every change
};

}  // namespace pf
