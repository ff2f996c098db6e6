/*
 * Runs one background thread that accepts clients, receives their bytes and answers them, while
 * test threads script, push and observe. Bytes go from Loop to OnBytes, which cuts them into
 * frames, and on to OnMessage, which records each and may reply through Write. m_Mutex guards the
 * client descriptor, the buffers, the records and the script; m_Changed signals new messages and
 * client changes. A pipe wakes the thread from poll for Stop and Refuse. The listening socket
 * belongs to the thread while it runs.
 */
#include "platform/testkit/GameServerPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/Codec.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

// Client frames larger than this are a protocol fault.
constexpr uint32_t kMaxClientFrame = 1u << 20;

}  // namespace

std::string GameServerPeer::Message::Name() const {
  // Gives "ping" for ["ping", 7], and an empty string for a body that is not an array or does not
  // begin with a string.
  if (body.is_array() && !body.empty() && body[0].is_string()) return body[0].get<std::string>();
  return {};
}

GameServerPeer::GameServerPeer() = default;

GameServerPeer::~GameServerPeer() { Stop(); }

bool GameServerPeer::Start() {
  if (m_Thread.joinable()) return true;
  m_ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_ListenFd < 0) {
    Log::Error("GameServerPeer: socket failed");
    return false;
  }
  const int one = 1;
  ::setsockopt(m_ListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(m_ListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m_ListenFd, 8) != 0 ||
      ::getsockname(m_ListenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    Log::Error(Cat("GameServerPeer: listen failed, errno ", errno));
    ::close(m_ListenFd);
    m_ListenFd = -1;
    return false;
  }
  m_Port = ntohs(addr.sin_port);
  // The read end must be non-blocking, since Loop drains it until read fails.
  if (::pipe2(m_WakeFd, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(m_ListenFd);
    m_ListenFd = -1;
    return false;
  }
  m_Stop = false;
  m_Thread = std::thread(&GameServerPeer::Loop, this);
  return true;
}

void GameServerPeer::Stop() {
  if (!m_Thread.joinable()) return;
  {
    std::lock_guard lock(m_Mutex);
    // Set under the lock so that a Write about to wait cannot miss both the flag and the
    // notification.
    m_Stop = true;
  }
  m_Changed.notify_all();
  const char c = 0;
  [[maybe_unused]] auto n = ::write(m_WakeFd[1], &c, 1);
  // The join comes before the closes because the thread still polls these descriptors until it
  // ends.
  m_Thread.join();
  CloseClient();
  if (m_ListenFd >= 0) ::close(m_ListenFd);
  m_ListenFd = -1;
  ::close(m_WakeFd[0]);
  ::close(m_WakeFd[1]);
  m_WakeFd[0] = m_WakeFd[1] = -1;
}

void GameServerPeer::SetAnswerPing(bool answer) {
  std::lock_guard lock(m_Mutex);
  m_AnswerPing = answer;
}

void GameServerPeer::SetServerMilliseconds(int64_t ms) {
  std::lock_guard lock(m_Mutex);
  m_ServerMs = ms;
}

void GameServerPeer::SetLoginReply(Json state) {
  std::lock_guard lock(m_Mutex);
  m_LoginReply = std::move(state);
}

void GameServerPeer::SetSilent(bool silent) {
  std::lock_guard lock(m_Mutex);
  m_Silent = silent;
}

void GameServerPeer::SetClientWait(std::chrono::milliseconds limit) {
  std::lock_guard lock(m_Mutex);
  m_ClientWait = limit;
}

void GameServerPeer::Refuse() {
  {
    std::lock_guard lock(m_Mutex);
    // Only a request: Loop closes the listener on its next pass, so a connect right after this
    // call may still get in. The current client is kept.
    m_Refuse = true;
  }
  const char c = 0;
  [[maybe_unused]] auto n = ::write(m_WakeFd[1], &c, 1);
}

GameServerPeer::Bytes GameServerPeer::Encode(const Json& body) {
  return Json::to_msgpack(body);
}

GameServerPeer::Bytes GameServerPeer::Frame(const Bytes& body) {
  Bytes out(4);
  out.reserve(body.size() + 4);
  // Unlike in client frames, the length covers the body alone: a 7-byte body gives 00 00 00 07 and
  // 11 bytes in total.
  BigEndian::WriteU32(out.data(), static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool GameServerPeer::Push(const Json& body) { return Write(Frame(body), true); }

bool GameServerPeer::PushFrames(const std::vector<Json>& bodies) {
  // Joined first, so no other write can come between the frames.
  Bytes all;
  for (const auto& b : bodies) {
    const Bytes f = Frame(b);
    all.insert(all.end(), f.begin(), f.end());
  }
  return Write(all, true);
}

bool GameServerPeer::SendStop(const std::string& reason) { return Push(Json::array({"stop", reason})); }

bool GameServerPeer::SendRaw(const Bytes& bytes) { return Write(bytes, true); }

// The lock is held for the whole send, which keeps frames from different threads whole and stops
// CloseClient from closing the descriptor midway. While waiting for a client the lock is released,
// so Loop can store one.
bool GameServerPeer::Write(const Bytes& bytes, bool wait) {
  std::unique_lock lock(m_Mutex);
  if (wait) m_Changed.wait_for(lock, m_ClientWait, [&] { return m_ClientFd >= 0 || m_Stop; });
  if (m_ClientFd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(m_ClientFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{m_ClientFd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void GameServerPeer::Drop() {
  CloseClient();
  m_Changed.notify_all();
}

void GameServerPeer::CloseClient() {
  std::lock_guard lock(m_Mutex);
  if (m_ClientFd >= 0) {
    ::shutdown(m_ClientFd, SHUT_RDWR);
    ::close(m_ClientFd);
  }
  m_ClientFd = -1;
  // Half a frame from the old client must not become the start of the next client's stream. The
  // recorded messages and received bytes are kept.
  m_Buffer.clear();
}

void GameServerPeer::Loop() {
  std::vector<uint8_t> buf(65536);
  while (!m_Stop) {
    int client;
    bool refuse;
    {
      std::lock_guard lock(m_Mutex);
      // A snapshot for this pass; it is compared with m_ClientFd again before the read.
      client = m_ClientFd;
      refuse = m_Refuse;
    }
    if (refuse && m_ListenFd >= 0) {
      ::close(m_ListenFd);
      m_ListenFd = -1;
    }
    pollfd fds[3];
    int n = 0;
    fds[n++] = {m_WakeFd[0], POLLIN, 0};
    // Places in fds shift with what is open, and -1 means absent. With listener and client they
    // are 1 and 2; after Refuse the client moves to 1.
    const int listenAt = m_ListenFd >= 0 ? n : -1;
    if (m_ListenFd >= 0) fds[n++] = {m_ListenFd, POLLIN, 0};
    const int clientAt = client >= 0 ? n : -1;
    if (client >= 0) fds[n++] = {client, POLLIN, 0};
    // Drop() may close the client from another thread: poll with a short limit.
    if (::poll(fds, n, 20) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      char drain[16];
      // An undrained pipe would stay readable and make each later poll return at once.
      while (::read(m_WakeFd[0], drain, sizeof drain) > 0) {
      }
    }
    if (listenAt >= 0 && (fds[listenAt].revents & POLLIN)) {
      const int fd = ::accept4(m_ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        CloseClient();
        {
          std::lock_guard lock(m_Mutex);
          m_ClientFd = fd;
          ++m_Connections;
        }
        m_Changed.notify_all();
        // Starts a new pass because `client` and clientAt still describe the connection just
        // replaced.
        continue;
      }
    }
    if (clientAt >= 0 && (fds[clientAt].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t r;
      int err = 0;
      {
        // Under the lock: Drop() may close the socket, and its number be reused, at any time.
        std::lock_guard lock(m_Mutex);
        if (m_ClientFd != client) continue;  // dropped meanwhile
        // MSG_DONTWAIT, since a recv that blocked here would hold the lock and stall the other
        // threads.
        r = ::recv(client, buf.data(), buf.size(), MSG_DONTWAIT);
        if (r < 0) err = errno;
      }
      if (r > 0) {
        // Called after the lock is released, because OnBytes takes the same non-recursive mutex.
        OnBytes(buf.data(), static_cast<size_t>(r));
      } else if (r == 0 || (err != EAGAIN && err != EINTR)) {
        CloseClient();
        m_Changed.notify_all();
      }
    }
  }
}

// TCP keeps no frame borders, so bytes gather in m_Buffer until a frame is complete. With length
// 11 a frame needs 15 bytes; if 10 have come, they stay for the next call. Complete frames are
// collected under the lock and passed on after it, as OnMessage locks again.
void GameServerPeer::OnBytes(const uint8_t* data, size_t size) {
  std::vector<std::pair<uint32_t, Json>> decoded;
  {
    std::lock_guard lock(m_Mutex);
    m_Buffer.insert(m_Buffer.end(), data, data + size);
    m_Received.insert(m_Received.end(), data, data + size);
    size_t off = 0;
    while (m_Buffer.size() - off >= 4) {
      const uint32_t length = BigEndian::ReadU32(m_Buffer.data() + off);
      // Less than 4 cannot hold the sequence. After a bad length the next border is unknown, so
      // the rest of the buffer is dropped; frames decoded before it are still delivered.
      if (length < 4 || length > kMaxClientFrame) {
        if (m_ProtocolError.empty()) m_ProtocolError = Cat("bad frame length ", length);
        m_Buffer.clear();
        off = 0;
        break;
      }
      if (m_Buffer.size() - off < 4 + size_t{length}) break;
      const uint32_t sequence = BigEndian::ReadU32(m_Buffer.data() + off + 4);
      const uint8_t* body = m_Buffer.data() + off + 8;
      Json value;
      try {
        value = Json::from_msgpack(body, body + (length - 4));
      } catch (const std::exception& e) {
        // The length still marks the border, so parsing goes on. The frame is recorded with a null
        // body, and the first fault seen is the one kept.
        if (m_ProtocolError.empty()) m_ProtocolError = Cat("bad frame body: ", e.what());
      }
      decoded.emplace_back(sequence, std::move(value));
      off += 4 + size_t{length};
    }
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(off));
  }
  for (auto& [seq, body] : decoded) OnMessage(seq, std::move(body));
}

void GameServerPeer::OnMessage(uint32_t sequence, Json body) {
  Message m{sequence, std::move(body)};
  const std::string name = m.Name();
  Json reply;
  {
    std::lock_guard lock(m_Mutex);
    // The first message has nothing to be compared with. Later ones must follow on, also across
    // reconnects: 6 after 4 is noted as a fault, yet the message is still recorded.
    if (!m_Messages.empty() && sequence != m_Messages.back().sequence + 1 && m_ProtocolError.empty())
      m_ProtocolError = Cat("sequence ", sequence, " after ", m_Messages.back().sequence);
    if (!m.body.is_array() && m_ProtocolError.empty()) m_ProtocolError = "frame body is not an array";
    if (!m_Silent) {
      if (name == "ping" && m_AnswerPing) {
        // ["ping", 5] is answered with ["pong", 5, m_ServerMs]; without an argument the echo is 0.
        reply = Json::array({"pong", m.body.size() > 1 ? m.body[1] : Json(0), m_ServerMs});
      } else if (name == "login" && !m_LoginReply.is_null()) {
        reply = Json::array({"login", m_LoginReply});
      }
    }
    // Moved last, since the checks and the reply above read m.body. Waiters can see the message
    // before its reply has been sent.
    m_Messages.push_back(std::move(m));
  }
  m_Changed.notify_all();
  // On the receive thread: never wait for a client here.
  if (!reply.is_null()) Write(Frame(reply), false);
}

std::vector<GameServerPeer::Message> GameServerPeer::Messages() const {
  std::lock_guard lock(m_Mutex);
  return m_Messages;
}

std::vector<GameServerPeer::Message> GameServerPeer::MessagesNamed(const std::string& name) const {
  std::vector<Message> out;
  // Messages() locks and returns a copy, so this method must not hold the mutex itself.
  for (auto& m : Messages())
    if (m.Name() == name) out.push_back(m);
  return out;
}

GameServerPeer::Bytes GameServerPeer::ReceivedBytes() const {
  std::lock_guard lock(m_Mutex);
  return m_Received;
}

size_t GameServerPeer::MessageCount() const {
  std::lock_guard lock(m_Mutex);
  return m_Messages.size();
}

bool GameServerPeer::HasClient() const {
  std::lock_guard lock(m_Mutex);
  return m_ClientFd >= 0;
}

bool GameServerPeer::SequencesContinuous() const {
  std::lock_guard lock(m_Mutex);
  // Stricter than the check in OnMessage, as the first number must be 0. With no messages the
  // result is true.
  for (size_t i = 0; i < m_Messages.size(); ++i)
    if (m_Messages[i].sequence != i) return false;
  return true;
}

std::string GameServerPeer::ProtocolError() const {
  std::lock_guard lock(m_Mutex);
  return m_ProtocolError;
}

bool GameServerPeer::WaitForMessages(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_Mutex);
  // Messages are not cleared between clients, so count is a running total and not the number still
  // to come.
  return m_Changed.wait_for(lock, limit, [&] { return m_Messages.size() >= count; });
}

bool GameServerPeer::WaitForConnections(int count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_Mutex);
  return m_Changed.wait_for(lock, limit, [&] { return m_Connections.load() >= count; });
}

bool GameServerPeer::WaitForClientGone(std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_Mutex);
  // True at once if no client has been accepted yet, so wait for the connection first.
  return m_Changed.wait_for(lock, limit, [&] { return m_ClientFd < 0; });
}

}  // namespace pf
