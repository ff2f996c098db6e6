#pragma once
// A maintenance notice.
#include <string>

namespace hm {

struct MaintainNotify {
  std::string notify;
  std::string title;

  template <class V>
  void Visit(V& v) {
    v("notify", notify);
    v("title", title);
  }
};

}  // namespace hm
