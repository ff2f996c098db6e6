#pragma once
// HttpFetcher over libcurl: one worker thread runs the queued GETs in order. Refuses URLs that
// HttpFetcher::IsAllowedUrl rejects, follows no redirects, verifies TLS peers.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/assets/HttpFetcher.h"

namespace pf {

class CurlHttpFetcher : public HttpFetcher {
 public:
  struct Options {
    long timeoutSeconds = 30;
    uint64_t maxBodyBytes = 256ull << 20;
  };
  CurlHttpFetcher();
  explicit CurlHttpFetcher(Options options);
  ~CurlHttpFetcher() override;  // finishes the running GET, fails the queued ones

  void Get(std::string url, Progress progress, Done done) override;

 private:
  struct Job {
    std::string url;
    Progress progress;
    Done done;
  };
  void Run();
  HttpResponse Fetch(const Job& job);

  Options options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace pf
