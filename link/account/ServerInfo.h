#pragma once
// One game server of the account web service.
#include <cstdint>
#include <string>

namespace hm {

struct ServerInfo {
  int id = 0;
  std::string ip;
  int port = 0;
  std::string name;  // URL-escaped on the wire, unescaped on arrival
  int tag = 0;       // 1 recommended, 4 under maintenance
  int flag = 0;
  int64_t open_at = 0;
  int season = 0;
  int64_t down_time = 0;

  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("ip", ip);
    v("port", port);
    v("name", name);
    v("tag", tag);
    v("flag", flag);
    v("open_at", open_at);
    v("season", season);
    v("down_time", down_time);
  }
};

}  // namespace hm
