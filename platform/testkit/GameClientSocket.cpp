/*
 * Speaks the client side of the game protocol over a blocking socket. Send builds a frame and
 * hands it to SendBytes, which also takes raw bytes for malformed input; Read decodes what
 * ReadFrame collects. Connect must succeed before the transfers can work.
 */
#include "platform/testkit/GameClientSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace pf {

bool GameClientSocket::Connect(int port, int timeoutSeconds) {
  Close();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return false;
  }
  // Set after connect, so it limits reads and not the connect itself. A value of 0 means no limit.
  const timeval limit{timeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  fd_ = fd;
  return true;
}

void GameClientSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

GameClientSocket::Bytes GameClientSocket::ClientFrame(uint32_t sequence, const Json& body) {
  const Bytes b = GameServerPeer::Encode(body);
  // The length counts the four sequence bytes but not itself. The body ["ping", 1] packs to 7
  // bytes, so the length is 11 and the frame 15 bytes.
  const uint32_t length = static_cast<uint32_t>(b.size() + 4);
  Bytes out;
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(length >> s));
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(sequence >> s));
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

bool GameClientSocket::SendBytes(const Bytes& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an error
    // return instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool GameClientSocket::Send(uint32_t sequence, const Json& body) { return SendBytes(ClientFrame(sequence, body)); }

GameClientSocket::Bytes GameClientSocket::ReadFrame() {
  uint8_t h[4];
  if (::recv(fd_, h, 4, MSG_WAITALL) != 4) return {};
  const uint32_t n = (uint32_t{h[0]} << 24) | (uint32_t{h[1]} << 16) | (uint32_t{h[2]} << 8) | h[3];
  Bytes body(n);
  // A frame of length 0 gives the same empty result as a failure.
  if (n > 0 && ::recv(fd_, body.data(), n, MSG_WAITALL) != static_cast<ssize_t>(n)) return {};
  return body;
}

std::optional<GameClientSocket::Json> GameClientSocket::Read() {
  const Bytes body = ReadFrame();
  if (body.empty()) return std::nullopt;
  // Strict parsing without exceptions: bytes left over after the first value also give a discarded
  // result.
  Json j = Json::from_msgpack(body, true, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

}  // namespace pf
