#pragma once
// One TCP channel: connect (host names resolved off the main thread, with a time budget),
// a locked send queue framed in Update and written without blocking, one receive thread that
// reads header then body and decodes through the helper, heartbeat state, and the channel
// events. Close never waits for a host lookup: a lookup still running finishes on its own
// thread and its answer is dropped.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/network/INetworkChannelHelper.h"
#include "platform/network/IPacketHandler.h"
#include "platform/network/NetworkErrorCode.h"
#include "platform/network/ServiceType.h"

namespace pf {

class NetworkChannel : public std::enable_shared_from_this<NetworkChannel> {
 public:
  struct Event {
    enum class Kind { Connected, Closed, MissHeartBeat, Error, CustomError };
    Kind kind = Kind::Closed;
    int missCount = 0;
    NetworkErrorCode errorCode = NetworkErrorCode::Unknown;
    int socketErrorCode = 0;
    std::string message;
    std::string customErrorData;
  };
  // Called on the main thread for every channel event.
  using EventSink = std::function<void(NetworkChannel&, const Event&)>;

  // The answer of a host lookup: addresses (each a sockaddr of its family) or a socket error
  // code with a message.
  struct Resolution {
    struct Address {
      int family = 0;
      std::vector<uint8_t> bytes;
    };
    std::vector<Address> addresses;
    int socketError = 0;
    std::string message;
  };
  // Runs on a thread of its own, which may outlive the channel: it must not refer to it.
  using Resolver = std::function<Resolution(const std::string& host, int port)>;
  // The system lookup (getaddrinfo), thread-safe.
  static Resolution ResolveHost(const std::string& host, int port);

  static constexpr float kDefaultHeartBeatInterval = 5.0f;
  static constexpr float kDefaultConnectTimeout = 15.0f;

  NetworkChannel(std::string name, ServiceType serviceType,
                 std::unique_ptr<INetworkChannelHelper> helper, EventSink sink);
  ~NetworkChannel();
  NetworkChannel(const NetworkChannel&) = delete;
  NetworkChannel& operator=(const NetworkChannel&) = delete;

  const std::string& Name() const { return m_Name; }
  pf::ServiceType ServiceType() const { return m_ServiceType; }
  INetworkChannelHelper* Helper() const { return m_Helper.get(); }

  // True once connected and until closed.
  bool Connected() const { return m_Active.load(); }
  // True while a connect is under way or the channel is connected.
  bool HasSocket() const { return m_HasSocket; }
  std::string LocalAddress() const;
  std::string RemoteAddress() const;

  int ReceiveBufferSize() const { return m_ReceiveBufferSize; }
  void SetReceiveBufferSize(int size) { m_ReceiveBufferSize = size; }
  int SendBufferSize() const { return m_SendBufferSize; }
  void SetSendBufferSize(int size) { m_SendBufferSize = size; }
  float ConnectTimeout() const { return m_ConnectTimeout; }
  // The budget of a connect, host lookup included.
  void SetConnectTimeout(float seconds) { m_ConnectTimeout = seconds; }
  // The host lookup of later connects (empty: ResolveHost).
  void SetResolver(Resolver resolver) { m_Resolver = std::move(resolver); }

  float HeartBeatInterval() const;
  void SetHeartBeatInterval(float seconds);
  bool ResetHeartBeatElapseSecondsWhenReceivePacket() const;
  void SetResetHeartBeatElapseSecondsWhenReceivePacket(bool value);
  float HeartBeatElapseSeconds() const;
  int MissHeartBeatCount() const;
  int64_t HeartBeatCount() const;

  // Handlers receive the packets whose id they answer.
  void RegisterHandler(std::shared_ptr<IPacketHandler> handler);

  // Closes any current connection, then connects to an address or host name.
  void Connect(const std::string& host, int port);
  void Close();
  // Queues a packet; it is framed and written in the next Update. What the socket does not
  // take at once stays queued, in order, for the following updates.
  void Send(std::shared_ptr<Packet> packet);

  // Main thread, once per frame: raises pending events, writes queued packets,
  // hands received packets to their handlers, runs the heartbeat.
  void Update(float elapseSeconds, float realElapseSeconds);

 private:
  void Raise(const Event& e);
  void RaiseError(NetworkErrorCode code, int socketError, std::string message);
  void ProcessSend();
  void ProcessReceive();
  void ProcessHeartBeat(float realElapseSeconds);
  struct Lookup;
  void StopWorker();
  void WorkerMain(std::string host, int port, float timeout, Resolver resolver);
  bool ConnectSocket(const std::string& host, int port, float timeout, const Resolver& resolver);
  // Waits for the lookup until the deadline or a stop; false (with the event posted) on failure.
  bool Resolve(const std::string& host, int port, std::chrono::steady_clock::time_point deadline,
               const Resolver& resolver, Resolution& out);
  void ReceiveLoop();
  void Post(Event e);
  // Reads exactly `size` bytes; 1 done, 0 orderly close, -1 error (errno kept), -2 stopped.
  int ReadExact(int fd, uint8_t* data, size_t size);

  std::string m_Name;
  pf::ServiceType m_ServiceType;
  std::unique_ptr<INetworkChannelHelper> m_Helper;
  EventSink m_Sink;

  int m_ReceiveBufferSize = 0;
  int m_SendBufferSize = 0;
  float m_ConnectTimeout = kDefaultConnectTimeout;
  bool m_HasSocket = false;
  std::atomic<bool> m_Active{false};

  mutable std::mutex m_HeartBeatMutex;
  float m_HeartBeatInterval = kDefaultHeartBeatInterval;
  float m_HeartBeatElapseSeconds = 0;
  int m_MissHeartBeatCount = 0;
  int64_t m_HeartBeatCount = 0;
  bool m_ResetHeartBeatElapseSecondsWhenReceivePacket = false;

  std::mutex m_SendMutex;
  std::deque<std::shared_ptr<Packet>> m_SendQueue;
  // Framed bytes not yet taken by the socket, from m_SendOffset on (main thread only).
  std::vector<uint8_t> m_SendStream;
  size_t m_SendOffset = 0;
  Resolver m_Resolver;

  std::vector<std::shared_ptr<IPacketHandler>> m_Handlers;

  // Worker (connect + receive) state. Only the main thread closes the socket, after the
  // worker has been joined; the worker publishes and withdraws it, and its lookup, under
  // m_FdMutex. A stop wakes the worker through m_WakeFd and the lookup's signal.
  std::mutex m_FdMutex;
  int m_Fd = -1;
  int m_WakeFd[2] = {-1, -1};
  std::shared_ptr<Lookup> m_Lookup;
  std::atomic<bool> m_Stop{false};
  std::thread m_Worker;
  uint64_t m_Generation = 0;

  mutable std::mutex m_ReceiveMutex;
  std::vector<Event> m_PendingEvents;
  bool m_PendingConnected = false;
  bool m_PendingRemoteClosed = false;
  std::deque<std::shared_ptr<Packet>> m_ReceiveQueue;
  std::string m_LocalAddress;
  std::string m_RemoteAddress;
  std::vector<uint8_t> m_ReceiveHeader;
  std::vector<uint8_t> m_ReceiveBody;
};

}  // namespace pf
