#pragma once
// HttpFetcher over WebRequest: each GET is a WebRequest (https verified, plain http only to
// loopback hosts, no redirects) with a whole-transfer time-out and a body size limit. Progress
// and completions run on the main thread, at a MainThread drain or inside Wait.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/HttpFetcher.h"

namespace pf {

class WebRequest;

class WebRequestFetcher : public HttpFetcher {
 public:
  struct Options {
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    uint64_t maxBodyBytes = 256ull << 20;
  };
  WebRequestFetcher();
  explicit WebRequestFetcher(Options options);
  ~WebRequestFetcher() override;  // aborts the GETs in flight; their `done` gets "cancelled"
  WebRequestFetcher(const WebRequestFetcher&) = delete;
  WebRequestFetcher& operator=(const WebRequestFetcher&) = delete;

  void Get(std::string url, Progress progress, Done done) override;
  void Wait(std::string_view url, std::chrono::milliseconds limit) override;

 private:
  struct Pending {
    std::string url;
    std::shared_ptr<WebRequest> request;
    Done done;
  };
  void Finished(WebRequest& request);

  Options options_;
  std::vector<Pending> pending_;
};

}  // namespace pf
