#pragma once
// One role of the account on one server.
#include <cstdint>
#include <string>

namespace hm {

struct Roles {
  int server_id = 0;
  int id = 0;
  std::string name;
  int icon = 0;
  int gid = 0;
  int64_t time = 0;

  template <class V>
  void Visit(V& v) {
    v("server_id", server_id);
    v("id", id);
    v("name", name);
    v("icon", icon);
    v("gid", gid);
    v("time", time);
  }
};

}  // namespace hm
