#pragma once
// The small HTTP GET interface the asset system downloads catalogs and bundles through. The
// one used unless another is given is WebRequestFetcher (the shared HTTP client); tests may
// hand in one that answers when told. Callbacks run on the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

struct HttpResponse {
  bool ok = false;      // transport succeeded and the status is 2xx
  long status = 0;      // HTTP status, 0 when no answer
  std::string body;
  std::string error;    // transport or status error text when !ok
};

class HttpFetcher {
 public:
  using Progress = std::function<void(uint64_t received, uint64_t total)>;
  using Done = std::function<void(HttpResponse)>;

  virtual ~HttpFetcher() = default;
  // Starts a GET. `progress` may be empty. `done` is called exactly once, on the main thread.
  virtual void Get(std::string url, Progress progress, Done done) = 0;
  // Main thread. Blocks until the GETs of `url` started here have called `done`, at most
  // `limit`. The default returns at once (a fetcher that answers only when told).
  virtual void Wait(std::string_view url, std::chrono::milliseconds limit) {
    (void)url;
    (void)limit;
  }

  // https to any host; plain http only to loopback hosts (localhost, 127.0.0.0/8, [::1]), by
  // the same rules as WebRequest::IsAllowedUrl.
  static bool IsAllowedUrl(std::string_view url);
  // True for "http://" and "https://" locations (as opposed to content keys).
  static bool IsUrl(std::string_view location);
  // The path part of a URL ("/a/b" for "https://host:1/a/b?x"), "" when there is none.
  static std::string UrlPath(std::string_view url);
};

}  // namespace pf
