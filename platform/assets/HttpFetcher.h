#pragma once
// The small HTTP GET interface the asset system downloads catalogs and bundles through.
// Implementations call back on a worker thread; callers hand results to the main thread.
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
  // Starts a GET. `progress` may be empty. `done` is called exactly once.
  virtual void Get(std::string url, Progress progress, Done done) = 0;

  // https to any host; plain http only to loopback hosts (localhost, 127.0.0.0/8, [::1]), by
  // the same rules as WebRequest::IsAllowedUrl.
  static bool IsAllowedUrl(std::string_view url);
  // True for "http://" and "https://" locations (as opposed to content keys).
  static bool IsUrl(std::string_view location);
  // The path part of a URL ("/a/b" for "https://host:1/a/b?x"), "" when there is none.
  static std::string UrlPath(std::string_view url);
};

}  // namespace pf
