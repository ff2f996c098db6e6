#pragma once
// The body of a server-state poll.
#include <string>

namespace hm {

struct RServerTag {
  int server_id = 0;
  std::string device_id;

  template <class V>
  void Visit(V& v) {
    v("server_id", server_id);
    v("device_id", device_id);
  }
};

}  // namespace hm
