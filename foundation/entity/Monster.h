#pragma once
// A world-map monster as the server describes it (value record; mapped from the server's
// monster object by field name).
#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace hm {

struct Monster {
  int32_t entityid = 0;  // the client entity showing it (negative while shown), filled by the client
  int64_t guid = 0;
  int32_t tid = 0;
  int32_t act_id = 0;
  int32_t owner = 0;
  std::array<int32_t, 2> pos{};
  int64_t create_time = 0;
  int64_t end_time = 0;
  nlohmann::ordered_json defencer;

  template <class V>
  void Visit(V& v) {
    v("entityid", entityid);
    v("guid", guid);
    v("tid", tid);
    v("act_id", act_id);
    v("owner", owner);
    v("pos", pos);
    v("create_time", create_time);
    v("end_time", end_time);
    v("defencer", defencer);
  }
};

}  // namespace hm
