/*
 * Runs one TCP connection with a worker thread that resolves, connects and receives, while Update
 * on the main thread sends, dispatches and raises events. The worker never calls the sink: it
 * leaves events, flags and decoded packets under m_ReceiveMutex, and the next Update picks them
 * up. Connect starts the worker; Close stops and joins it before any descriptor is closed or queue
 * cleared. Both advance m_Generation, which lets Update notice that a callback closed or replaced
 * the connection it was working on.
 */
#include "platform/network/NetworkChannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/network/SocketError.h"

namespace pf {
namespace {

std::string EndpointText(const sockaddr_storage& addr) {
  char host[INET6_ADDRSTRLEN] = {};
  int port = 0;
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
    port = ntohs(a->sin6_port);
    return Cat("[", host, "]:", port);
  }
  return Cat(host, ":", port);
}

std::string ErrnoText(int err) {
  // This is the strerror_r that returns a char pointer, which need not point into buf, so the
  // result is what gets copied.
  char buf[128];
  return std::string(strerror_r(err, buf, sizeof buf));
}

// Frames are gathered up to this many bytes before a write.
constexpr size_t kSendBatch = 65536;

}  // namespace

// One host lookup, shared by the worker that waits for it and the thread that runs it; the
// worker may stop waiting (a stop or the connect budget) and leave the lookup to finish alone.
struct NetworkChannel::Lookup {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool cancelled = false;
  Resolution result;

  // The flag is set under the mutex so that a waiter cannot test it, miss the change and then
  // sleep through the notification.
  void Cancel() {
    {
      std::lock_guard lock(mutex);
      cancelled = true;
    }
    changed.notify_all();
  }
};

// Touches no channel state, since it runs on a detached lookup thread that can outlive the
// channel.
NetworkChannel::Resolution NetworkChannel::ResolveHost(const std::string& host, int port) {
  Resolution out;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    out.socketError = rc == EAI_AGAIN ? SocketError::TryAgain : SocketError::HostNotFound;
    out.message = Cat("Can not resolve host '", host, "': ", gai_strerror(rc));
    return out;
  }
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> guard(list, ::freeaddrinfo);
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(ai->ai_addr);
    // The address bytes are copied because the guard frees the whole getaddrinfo list on return.
    out.addresses.push_back({ai->ai_family, std::vector<uint8_t>(bytes, bytes + ai->ai_addrlen)});
  }
  return out;
}

const char* NetworkErrorCodeName(NetworkErrorCode code) {
  switch (code) {
    case NetworkErrorCode::Unknown: return "Unknown";
    case NetworkErrorCode::AddressFamilyError: return "AddressFamilyError";
    case NetworkErrorCode::SocketError: return "SocketError";
    case NetworkErrorCode::ConnectError: return "ConnectError";
    case NetworkErrorCode::SendError: return "SendError";
    case NetworkErrorCode::ReceiveError: return "ReceiveError";
    case NetworkErrorCode::SerializeError: return "SerializeError";
    case NetworkErrorCode::DeserializePacketHeaderError: return "DeserializePacketHeaderError";
    case NetworkErrorCode::DeserializePacketError: return "DeserializePacketError";
  }
  return "Unknown";
}

NetworkChannel::NetworkChannel(std::string name, pf::ServiceType serviceType,
                               std::unique_ptr<INetworkChannelHelper> helper, EventSink sink)
    : m_Name(std::move(name)),
      m_ServiceType(serviceType),
      m_Helper(std::move(helper)),
      m_Sink(std::move(sink)) {
  m_SendStream.reserve(65536);
}

// Stops and joins the worker but, unlike Close, raises no Closed event.
NetworkChannel::~NetworkChannel() { StopWorker(); }

std::string NetworkChannel::LocalAddress() const {
  // The worker writes both address strings under this mutex when a connect succeeds.
  std::lock_guard lock(m_ReceiveMutex);
  return m_LocalAddress;
}

std::string NetworkChannel::RemoteAddress() const {
  std::lock_guard lock(m_ReceiveMutex);
  return m_RemoteAddress;
}

float NetworkChannel::HeartBeatInterval() const {
  // The heartbeat fields are shared by Update and the receive thread, which clears the miss count
  // on each frame, so every accessor takes this lock.
  std::lock_guard lock(m_HeartBeatMutex);
  return m_HeartBeatInterval;
}

void NetworkChannel::SetHeartBeatInterval(float seconds) {
  std::lock_guard lock(m_HeartBeatMutex);
  m_HeartBeatInterval = seconds;
}

bool NetworkChannel::ResetHeartBeatElapseSecondsWhenReceivePacket() const {
  std::lock_guard lock(m_HeartBeatMutex);
  return m_ResetHeartBeatElapseSecondsWhenReceivePacket;
}

void NetworkChannel::SetResetHeartBeatElapseSecondsWhenReceivePacket(bool value) {
  std::lock_guard lock(m_HeartBeatMutex);
  m_ResetHeartBeatElapseSecondsWhenReceivePacket = value;
}

float NetworkChannel::HeartBeatElapseSeconds() const {
  std::lock_guard lock(m_HeartBeatMutex);
  return m_HeartBeatElapseSeconds;
}

int NetworkChannel::MissHeartBeatCount() const {
  std::lock_guard lock(m_HeartBeatMutex);
  return m_MissHeartBeatCount;
}

int64_t NetworkChannel::HeartBeatCount() const {
  std::lock_guard lock(m_HeartBeatMutex);
  return m_HeartBeatCount;
}

void NetworkChannel::RegisterHandler(std::shared_ptr<IPacketHandler> handler) {
  if (!handler) {
    Log::Warning("Packet handler is invalid.");
    return;
  }
  // Order matters: ProcessReceive stops at the first handler whose id matches, so a second one
  // with the same id gets nothing.
  m_Handlers.push_back(std::move(handler));
}

void NetworkChannel::Connect(const std::string& host, int port) {
  // The old connection goes before the port is checked, so a bad port still ends it.
  if (m_HasSocket) Close();
  if (port <= 0 || port > 65535) {
    RaiseError(NetworkErrorCode::ConnectError, SocketError::AddressNotAvailable,
               Cat("Invalid port ", port, "."));
    return;
  }
  if (m_Helper) m_Helper->PrepareForConnecting();
  {
    // The elapsed time and miss count restart with each connection, while m_HeartBeatCount keeps
    // running for the life of the channel.
    std::lock_guard lock(m_HeartBeatMutex);
    m_HeartBeatElapseSeconds = 0;
    m_MissHeartBeatCount = 0;
  }
  // Non-blocking, so the wake-up write in StopWorker cannot stall the main thread.
  if (::pipe2(m_WakeFd, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int err = errno;
    m_WakeFd[0] = m_WakeFd[1] = -1;
    RaiseError(NetworkErrorCode::SocketError, SocketError::FromErrno(err), ErrnoText(err));
    return;
  }
  // Must be cleared before the thread starts, or the worker would take the previous stop for its
  // own and return at once.
  m_Stop = false;
  m_HasSocket = true;
  ++m_Generation;
  // The thread gets its own copies of host, timeout and resolver, so later setter calls affect
  // only the next connect.
  m_Worker = std::thread(&NetworkChannel::WorkerMain, this, host, port, m_ConnectTimeout, m_Resolver);
}

// Ends the worker wherever it is waiting, then releases the socket and the pipe. Does nothing
// harmful when no worker runs, as each resource is tested first.
void NetworkChannel::StopWorker() {
  {
    std::lock_guard lock(m_FdMutex);
    // Set under m_FdMutex, the lock the worker holds to publish its socket or lookup. Either the
    // worker sees the stop before publishing, or this code sees what was published and wakes it.
    m_Stop = true;
    if (m_Fd >= 0) ::shutdown(m_Fd, SHUT_RDWR);
    if (m_Lookup) m_Lookup->Cancel();
    if (m_WakeFd[1] >= 0) {
      const uint8_t byte = 1;
      [[maybe_unused]] const ssize_t n = ::write(m_WakeFd[1], &byte, 1);
    }
  }
  // The worker now returns promptly: a lookup is not waited for, a connect wakes on the pipe
  // and a read on the shut-down socket.
  if (m_Worker.joinable()) m_Worker.join();
  // Descriptors are closed only after the join. Closed earlier, their numbers could be reused by
  // another open while the worker still polls or reads them.
  std::lock_guard lock(m_FdMutex);
  if (m_Fd >= 0) {
    ::close(m_Fd);
    m_Fd = -1;
  }
  for (int& fd : m_WakeFd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void NetworkChannel::Close() {
  if (!m_HasSocket) return;
  StopWorker();
  m_HasSocket = false;
  m_Active = false;
  // Makes an Update further up the call stack give up its remaining events and packets.
  ++m_Generation;
  {
    std::lock_guard lock(m_SendMutex);
    m_SendQueue.clear();
  }
  m_SendStream.clear();
  m_SendOffset = 0;
  {
    std::lock_guard lock(m_ReceiveMutex);
    // What the worker left behind belongs to the dead connection. A leftover m_PendingConnected
    // would mark the channel active at the next Update.
    m_PendingEvents.clear();
    m_PendingConnected = false;
    m_PendingRemoteClosed = false;
    m_ReceiveQueue.clear();
  }
  {
    std::lock_guard lock(m_HeartBeatMutex);
    m_HeartBeatElapseSeconds = 0;
    m_MissHeartBeatCount = 0;
  }
  // Raised last, so the sink sees a channel with no socket and empty queues.
  Event e;
  e.kind = Event::Kind::Closed;
  Raise(e);
}

void NetworkChannel::Send(std::shared_ptr<Packet> packet) {
  if (!m_HasSocket) {
    RaiseError(NetworkErrorCode::SendError, SocketError::NotConnected, "You must connect first.");
    return;
  }
  // Between Connect and the Connected event a packet is refused with an error, not queued.
  if (!m_Active) {
    RaiseError(NetworkErrorCode::SendError, SocketError::NotConnected, "Socket is not active.");
    return;
  }
  if (!packet) {
    Log::Warning("Packet is invalid.");
    return;
  }
  std::lock_guard lock(m_SendMutex);
  m_SendQueue.push_back(std::move(packet));
}

// Runs the sink synchronously, so it may close or reconnect this channel before returning. Callers
// that go on afterwards compare m_Generation first.
void NetworkChannel::Raise(const Event& e) {
  if (m_Sink) m_Sink(*this, e);
}

void NetworkChannel::RaiseError(NetworkErrorCode code, int socketError, std::string message) {
  Event e;
  e.kind = Event::Kind::Error;
  e.errorCode = code;
  e.socketErrorCode = socketError;
  e.message = std::move(message);
  Raise(e);
}

// Takes everything pending in one locked step, then raises it unlocked so that the sink can call
// back into the channel. Connected comes first, then posted events, sending, received packets, a
// remote close and the heartbeat.
void NetworkChannel::Update(float /*elapseSeconds*/, float realElapseSeconds) {
  const uint64_t generation = m_Generation;
  std::vector<Event> events;
  bool connected = false;
  bool remoteClosed = false;
  {
    std::lock_guard lock(m_ReceiveMutex);
    events.swap(m_PendingEvents);
    connected = m_PendingConnected;
    remoteClosed = m_PendingRemoteClosed;
    m_PendingConnected = false;
    m_PendingRemoteClosed = false;
  }
  if (connected) {
    m_Active = true;
    Event e;
    e.kind = Event::Kind::Connected;
    Raise(e);
  }
  for (const Event& e : events) {
    // A callback that closed the channel has made the remaining events stale.
    if (generation != m_Generation) return;
    Raise(e);
  }
  // A failed connect ends here with its Error raised: m_Active was never set, and m_HasSocket
  // stays true until Close or the next Connect.
  if (generation != m_Generation || !m_HasSocket || !m_Active) return;
  ProcessSend();
  if (generation != m_Generation || !m_Active) return;
  ProcessReceive();
  if (generation != m_Generation || !m_Active) return;
  // Handled after ProcessReceive because the worker sets this flag after queueing its last packet,
  // so everything the peer sent before closing is still delivered.
  if (remoteClosed) {
    Close();
    return;
  }
  ProcessHeartBeat(realElapseSeconds);
}

// Alternates between framing a batch and writing it until the queue is empty or the socket is
// full. Unwritten bytes stay in m_SendStream and go out before newer packets are framed.
void NetworkChannel::ProcessSend() {
  for (;;) {
    if (m_SendOffset >= m_SendStream.size()) {
      // All written: frame the next queued packets, a batch at a time.
      m_SendStream.clear();
      m_SendOffset = 0;
      // The size is tested before each packet, so the last frame may run past the limit: at 65000
      // bytes a 2000-byte frame is still added, giving 67000.
      while (m_SendStream.size() < kSendBatch) {
        std::shared_ptr<Packet> packet;
        {
          // Held only to take one packet, so Serialize runs unlocked and other callers of Send are
          // not kept waiting.
          std::lock_guard lock(m_SendMutex);
          if (m_SendQueue.empty()) break;
          packet = std::move(m_SendQueue.front());
          m_SendQueue.pop_front();
        }
        const size_t before = m_SendStream.size();
        if (!m_Helper || !m_Helper->Serialize(*packet, m_SendStream)) {
          // Cuts off whatever a failed Serialize had appended, since half a frame would put the
          // peer out of step. The packet is dropped; frames completed before it stay for the next
          // Update.
          m_SendStream.resize(before);
          RaiseError(NetworkErrorCode::SerializeError, 0, "Serialized packet failure.");
          return;
        }
      }
      if (m_SendStream.empty()) return;
    }
    // The socket itself is in blocking mode for the worker's reads, so MSG_DONTWAIT keeps this one
    // call from blocking. MSG_NOSIGNAL turns a broken connection into an error instead of SIGPIPE.
    const ssize_t n = ::send(m_Fd, m_SendStream.data() + m_SendOffset, m_SendStream.size() - m_SendOffset,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // the socket is full: the rest waits
      const int err = errno;
      RaiseError(NetworkErrorCode::SendError, SocketError::FromErrno(err), ErrnoText(err));
      return;
    }
    // A partial write only moves the offset: if 50000 of 70000 bytes are taken, the next send
    // starts at 50000 with 20000 left.
    m_SendOffset += static_cast<size_t>(n);
  }
}

void NetworkChannel::ProcessReceive() {
  const uint64_t generation = m_Generation;
  std::deque<std::shared_ptr<Packet>> queue;
  {
    std::lock_guard lock(m_ReceiveMutex);
    // The swap keeps the lock short, so the worker can queue new packets while handlers run. Those
    // wait for the next Update.
    queue.swap(m_ReceiveQueue);
  }
  for (auto& packet : queue) {
    if (generation != m_Generation) return;
    bool handled = false;
    for (size_t i = 0; i < m_Handlers.size(); ++i) {
      // Holding a copy keeps the handler alive, and indexing stays valid, if Handle registers
      // another one and the vector reallocates.
      auto handler = m_Handlers[i];
      if (handler->Id() != packet->Id()) continue;
      handler->Handle(*this, *packet);
      handled = true;
      break;
    }
    if (!handled) Log::Warning(Cat("Can not handle packet '", packet->Id(), "'."));
    packet.reset();
  }
}

// Sends a heartbeat per interval and reports silence. With nothing received, the first expiry
// reads missed = 0 and raises nothing; the second reads 1 and raises MissHeartBeat with 1. An
// interval of zero or less turns this off.
void NetworkChannel::ProcessHeartBeat(float realElapseSeconds) {
  int missed = 0;
  int64_t count = 0;
  {
    std::lock_guard lock(m_HeartBeatMutex);
    if (m_HeartBeatInterval <= 0) return;
    m_HeartBeatElapseSeconds += realElapseSeconds;
    if (m_HeartBeatElapseSeconds < m_HeartBeatInterval) return;
    missed = m_MissHeartBeatCount;
    // Restarts from zero, so overshoot is not carried over: 5.3 seconds against an interval of 5
    // drops the 0.3.
    m_HeartBeatElapseSeconds = 0;
    ++m_MissHeartBeatCount;
    count = ++m_HeartBeatCount;
  }
  // Called without the lock, as the mutex is not recursive and the helper may use the heartbeat
  // accessors. A helper returning false also suppresses the miss event.
  if (!m_Helper || !m_Helper->SendHeartBeat(count)) return;
  if (missed >= 1) {
    Event e;
    e.kind = Event::Kind::MissHeartBeat;
    e.missCount = missed;
    Raise(e);
  }
}

// The worker's way to raise an event: it is queued here and reaches the sink in the next Update.
void NetworkChannel::Post(Event e) {
  std::lock_guard lock(m_ReceiveMutex);
  m_PendingEvents.push_back(std::move(e));
}

void NetworkChannel::WorkerMain(std::string host, int port, float timeout, Resolver resolver) {
  if (!ConnectSocket(host, port, timeout, resolver)) return;
  ReceiveLoop();
}

// Returns false only when stopped. A timeout or a thread that could not start returns true with
// out.socketError set, which ConnectSocket then reports.
bool NetworkChannel::Resolve(const std::string& host, int port, std::chrono::steady_clock::time_point deadline,
                             const Resolver& resolver, Resolution& out) {
  auto lookup = std::make_shared<Lookup>();
  {
    std::lock_guard lock(m_FdMutex);
    if (m_Stop) return false;
    m_Lookup = lookup;
  }
  // Withdraws m_Lookup on every return path. It is declared before the lookup lock and so
  // destroyed after it, which means m_FdMutex is never requested while the lookup mutex is held;
  // StopWorker takes them in the opposite order.
  struct Withdraw {
    NetworkChannel* self;
    ~Withdraw() {
      std::lock_guard lock(self->m_FdMutex);
      self->m_Lookup.reset();
    }
  } withdraw{this};
  try {
    // Holds only the lookup and copies: it may outlive this channel.
    std::thread([lookup, resolver, host, port] {
      Resolution r = resolver ? resolver(host, port) : ResolveHost(host, port);
      {
        std::lock_guard lock(lookup->mutex);
        lookup->result = std::move(r);
        lookup->done = true;
      }
      lookup->changed.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    out.socketError = SocketError::OtherError;
    out.message = Cat("Can not resolve host '", host, "': ", e.what());
    return true;
  }
  std::unique_lock lock(lookup->mutex);
  // The predicate covers an answer that arrives before the wait begins as well as spurious
  // wake-ups.
  lookup->changed.wait_until(lock, deadline, [&] { return lookup->done || lookup->cancelled; });
  // Tested first, so a stop wins even when the answer is already there.
  if (lookup->cancelled) return false;
  if (!lookup->done) {
    out.socketError = SocketError::TimedOut;
    out.message = Cat("Can not resolve host '", host, "': timed out.");
    return true;
  }
  out = std::move(lookup->result);
  return true;
}

// Tries the resolved addresses in turn until one connects. All share one deadline with the lookup:
// with 15 seconds and a lookup of 4, the attempts have 11 between them.
bool NetworkChannel::ConnectSocket(const std::string& host, int port, float timeout, const Resolver& resolver) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<float>(timeout));
  auto fail = [this](int code, std::string message) {
    // A stop is no failure, so nothing is posted for it.
    if (m_Stop) return false;
    Event e;
    e.kind = Event::Kind::Error;
    e.errorCode = NetworkErrorCode::ConnectError;
    e.socketErrorCode = code;
    e.message = std::move(message);
    Post(std::move(e));
    return false;
  };

  Resolution resolved;
  if (!Resolve(host, port, deadline, resolver, resolved)) return false;
  if (m_Stop) return false;
  if (resolved.socketError != 0) return fail(resolved.socketError, std::move(resolved.message));

  // Reported when the loop finds no usable address to try.
  int lastError = ECONNREFUSED;
  for (const Resolution::Address& address : resolved.addresses) {
    if (m_Stop) return false;
    if (address.family != AF_INET && address.family != AF_INET6) continue;
    // The bytes can come from a caller's resolver, so the size is bounded before the copy and the
    // family inside them must match the stated one.
    if (address.bytes.empty() || address.bytes.size() > sizeof(sockaddr_storage)) continue;
    sockaddr_storage target{};
    std::memcpy(&target, address.bytes.data(), address.bytes.size());
    if (target.ss_family != address.family) continue;
    const auto targetLength = static_cast<socklen_t>(address.bytes.size());
    const int fd = ::socket(address.family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    if (m_ReceiveBufferSize > 0)
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &m_ReceiveBufferSize, sizeof m_ReceiveBufferSize);
    if (m_SendBufferSize > 0)
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &m_SendBufferSize, sizeof m_SendBufferSize);
    {
      std::lock_guard lock(m_FdMutex);
      // This descriptor was never published, so StopWorker does not know of it and it must be
      // closed here.
      if (m_Stop) {
        ::close(fd);
        return false;
      }
      m_Fd = fd;
    }
    // Non-blocking during the connect, so that the wait is done in poll, where the deadline and
    // the wake pipe can end it.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int err = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), targetLength) != 0) {
      err = errno;
      if (err == EINPROGRESS) {
        // The result if the loop runs out of time; a finished connect overwrites it.
        err = ETIMEDOUT;
        while (!m_Stop) {
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
          if (left.count() <= 0) break;
          // The wake pipe ends the wait at once on a stop.
          pollfd p[2] = {{fd, POLLOUT, 0}, {m_WakeFd[0], POLLIN, 0}};
          // Waits at most a second per round: with 2500 ms left it polls for 1000, 1000 and then
          // about 500.
          const int pr = ::poll(p, 2, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
          if (pr < 0 && errno != EINTR) {
            err = errno;
            break;
          }
          if (pr > 0 && p[1].revents != 0) break;
          if (pr > 0 && p[0].revents != 0) {
            // Writable only means the attempt has ended. SO_ERROR tells how: 0 for connected,
            // otherwise the reason.
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            break;
          }
        }
      }
    }
    // The socket is left published, and StopWorker closes it after the join.
    if (m_Stop) return false;
    // Blocking mode is restored because ReadExact relies on recv waiting for data.
    if (err == 0) {
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      sockaddr_storage local{}, remote{};
      socklen_t ll = sizeof local, rl = sizeof remote;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll);
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &rl);
      // The addresses and the flag change under one lock, so whoever handles the Connected event
      // already sees both addresses.
      std::lock_guard lock(m_ReceiveMutex);
      m_LocalAddress = EndpointText(local);
      m_RemoteAddress = EndpointText(remote);
      m_PendingConnected = true;
      return true;
    }
    lastError = err;
    {
      // Withdrawn before it is closed, so that StopWorker cannot shut down a number that has since
      // been given to another descriptor.
      std::lock_guard lock(m_FdMutex);
      m_Fd = -1;
    }
    ::close(fd);
    if (err == ETIMEDOUT) break;  // the budget is spent
  }
  return fail(SocketError::FromErrno(lastError), ErrnoText(lastError));
}

// Gathers partial reads: a 4-byte header may arrive as 3 bytes and then 1. A size of 0 returns 1
// without touching the socket.
int NetworkChannel::ReadExact(int fd, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::recv(fd, data + done, size - done, 0);
    // Checked before the result, because the shutdown in StopWorker makes recv return 0, which
    // would otherwise pass for a close by the peer.
    if (m_Stop) return -2;
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return 1;
}

// Reads and decodes frames until a stop, a read failure or a refused frame. After an error the
// thread ends but the socket stays open until Close.
void NetworkChannel::ReceiveLoop() {
  int fd;
  {
    std::lock_guard lock(m_FdMutex);
    fd = m_Fd;
  }
  const uint32_t headerLength = m_Helper ? m_Helper->PacketHeaderLength() : 0;
  m_ReceiveHeader.resize(headerLength);
  auto postError = [this](NetworkErrorCode code, int socketError, std::string message) {
    Event e;
    e.kind = Event::Kind::Error;
    e.errorCode = code;
    e.socketErrorCode = socketError;
    e.message = std::move(message);
    Post(std::move(e));
  };
  auto postCustom = [this](std::string& data) {
    if (data.empty()) return;
    Event e;
    e.kind = Event::Kind::CustomError;
    e.customErrorData = std::move(data);
    Post(std::move(e));
  };
  auto readFailed = [&](int r) {
    if (r == -2) return;
    if (r == 0) {
      // A flag rather than an event, so that Update can deliver the queued packets before it
      // closes the channel.
      std::lock_guard lock(m_ReceiveMutex);
      m_PendingRemoteClosed = true;
      return;
    }
    // Saved first, since building the message could change errno.
    const int err = errno;
    postError(NetworkErrorCode::ReceiveError, SocketError::FromErrno(err), ErrnoText(err));
  };
  while (!m_Stop) {
    int r = ReadExact(fd, m_ReceiveHeader.data(), headerLength);
    if (r != 1) return readFailed(r);
    std::string custom, error;
    auto header = m_Helper->DeserializePacketHeader(m_ReceiveHeader.data(), headerLength, custom, error);
    // Posted ahead of a possible header error, so the sink receives the custom data first.
    postCustom(custom);
    if (!header) {
      postError(NetworkErrorCode::DeserializePacketHeaderError, 0,
                error.empty() ? "Packet header is invalid." : error);
      return;
    }
    const uint32_t length = header->PacketLength();
    // The buffer only grows: after a 2000-byte body, a 900-byte one leaves it at 2000, which is
    // why length is passed to the decoder separately.
    if (m_ReceiveBody.size() < length) m_ReceiveBody.resize(length);
    if (length > 0) {
      r = ReadExact(fd, m_ReceiveBody.data(), length);
      if (r != 1) return readFailed(r);
    }
    {
      // Any complete frame proves the peer alive, even one that carries no message, so this comes
      // before decoding.
      std::lock_guard lock(m_HeartBeatMutex);
      m_MissHeartBeatCount = 0;
      if (m_ResetHeartBeatElapseSecondsWhenReceivePacket) m_HeartBeatElapseSeconds = 0;
    }
    auto packet = m_Helper->DeserializePacket(*header, m_ReceiveBody.data(), length, custom, error);
    postCustom(custom);
    // A non-empty error ends the loop even if a packet was returned with it.
    if (!error.empty()) {
      postError(NetworkErrorCode::DeserializePacketError, 0, error);
      return;
    }
    if (packet) {
      std::lock_guard lock(m_ReceiveMutex);
      m_ReceiveQueue.push_back(std::move(packet));
    }
  }
}

}  // namespace pf
