#pragma once
// A loopback listener whose accept queue is full: a connect to it neither succeeds nor fails
// (tests of connect time-outs).
#include <vector>

namespace pf {

class FullAcceptQueueListener {
 public:
  FullAcceptQueueListener();
  ~FullAcceptQueueListener();
  FullAcceptQueueListener(const FullAcceptQueueListener&) = delete;
  FullAcceptQueueListener& operator=(const FullAcceptQueueListener&) = delete;

  int Port() const { return m_Port; }

 private:
  int m_ListenFd = -1;
  int m_Port = 0;
  std::vector<int> m_Fillers;
};

}  // namespace pf
