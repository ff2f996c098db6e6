#include "platform/assets/HttpFetcher.h"

#include <algorithm>
#include <cctype>

namespace pf {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// Authority of a URL after the scheme: "host:port" without user info.
std::string_view Authority(std::string_view url) {
  size_t start = url.find("://");
  if (start == std::string_view::npos) return {};
  start += 3;
  size_t end = url.find_first_of("/?#", start);
  std::string_view auth = url.substr(start, end == std::string_view::npos ? url.npos : end - start);
  return auth;
}

std::string Host(std::string_view authority) {
  if (authority.find('@') != std::string_view::npos) return {};  // user info: refused
  std::string host;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return {};
    host = std::string(authority.substr(0, close + 1));
  } else {
    host = std::string(authority.substr(0, authority.find(':')));
  }
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 as a dotted quad of decimal numbers
  if (host.rfind("127.", 0) != 0) return false;
  int parts = 0;
  size_t i = 0;
  while (i <= host.size()) {
    size_t dot = host.find('.', i);
    std::string_view part(host.data() + i, (dot == std::string::npos ? host.size() : dot) - i);
    if (part.empty() || part.size() > 3) return false;
    int v = 0;
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      v = v * 10 + (c - '0');
    }
    if (v > 255) return false;
    ++parts;
    if (dot == std::string::npos) break;
    i = dot + 1;
  }
  return parts == 4;
}

}  // namespace

bool HttpFetcher::IsUrl(std::string_view location) {
  return StartsWithNoCase(location, "http://") || StartsWithNoCase(location, "https://");
}

bool HttpFetcher::IsAllowedUrl(std::string_view url) {
  std::string host = Host(Authority(url));
  if (host.empty()) return false;
  if (StartsWithNoCase(url, "https://")) return true;
  if (StartsWithNoCase(url, "http://")) return IsLoopbackHost(host);
  return false;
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
