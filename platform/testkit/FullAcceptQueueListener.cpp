/*
 * Listens with a backlog of 0 and then connects to itself three times without accepting, which
 * uses up the queue before the constructor returns.
 */
#include "platform/testkit/FullAcceptQueueListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pf {

FullAcceptQueueListener::FullAcceptQueueListener() {
  m_ListenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(m_ListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(m_ListenFd, 0);
  // The bind left the port at 0, so the kernel chose one; getsockname writes it into addr, which
  // the connects below reuse.
  socklen_t len = sizeof addr;
  ::getsockname(m_ListenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  m_Port = ntohs(addr.sin_port);
  // Connections that are never accepted fill the queue.
  for (int i = 0; i < 3; ++i) {
    // Non-blocking, because a connect that finds the queue full would otherwise hang the
    // constructor.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    m_Fillers.push_back(fd);
  }
  ::usleep(50000);
}

FullAcceptQueueListener::~FullAcceptQueueListener() {
  for (int fd : m_Fillers) ::close(fd);
  ::close(m_ListenFd);
}

}  // namespace pf
