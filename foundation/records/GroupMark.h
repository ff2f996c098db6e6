#pragma once
// A map mark set by the group; end_ts is in server seconds, 0 for no end.
#include <cstdint>
#include <string>

namespace hm {

struct GroupMark {
  int32_t aid = 0;
  std::string desc;
  std::string title;
  int64_t end_ts = 0;
  bool is_reminder = false;
  int32_t type = 0;

  template <class V>
  void Visit(V& v) {
    v("aid", aid);
    v("desc", desc);
    v("title", title);
    v("end_ts", end_ts);
    v("is_reminder", is_reminder);
    v("type", type);
  }
};

}  // namespace hm
