/*
 * Tells URLs from content keys, screens URLs through the rules of WebRequest, and cuts out the
 * path part of a URL.
 */
#include "platform/assets/HttpFetcher.h"

#include <cctype>

#include "platform/network/WebRequest.h"

namespace pf {
namespace {

// The prefix must be given in lower case, since only s is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool HttpFetcher::IsUrl(std::string_view location) {
  return StartsWithNoCase(location, "http://") || StartsWithNoCase(location, "https://");
}

bool HttpFetcher::IsAllowedUrl(std::string_view url) {
  return IsUrl(url) && WebRequest::IsAllowedUrl(url);
}

std::string HttpFetcher::UrlPath(std::string_view url) {
  size_t start = url.find("://");
  if (start == std::string_view::npos) return {};
  size_t slash = url.find_first_of("/?#", start + 3);
  if (slash == std::string_view::npos || url[slash] != '/') return {};
  size_t end = url.find_first_of("?#", slash);
  return std::string(url.substr(slash, end == std::string_view::npos ? url.npos : end - slash));
}

}  // namespace pf
