#pragma once
// The transfer rules every HTTP client here follows: one process-wide curl initialisation
// and the same safety options on each transfer handle.
#include <curl/curl.h>

namespace pf {

class CurlSetup {
 public:
  // curl_global_init, once per process.
  static void GlobalInit();
  // `url`, the protocols it may use ("https", "http,https", ...), no redirects, no signals,
  // TLS peer and host name verification.
  static void Apply(CURL* easy, const char* url, const char* protocols);
};

}  // namespace pf
