/*
 * Sets up libcurl for a process and for single transfers. GlobalInit keeps its result in a
 * function-local static, so later or concurrent calls reuse the first outcome and a failure is
 * logged on each call.
 */
#include "platform/network/CurlSetup.h"

#include "platform/core/Log.h"

namespace pf {

void CurlSetup::GlobalInit() {
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!ok) Log::Error("[CurlSetup] curl_global_init failed.");
}

void CurlSetup::Apply(CURL* easy, const char* url, const char* protocols) {
  curl_easy_setopt(easy, CURLOPT_URL, url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
}

}  // namespace pf
