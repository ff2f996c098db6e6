#pragma once
// The reply of the maintenance notice address.
#include <optional>

#include "link/account/MaintainNotify.h"

namespace hm {

struct RMaintainNotify {
  std::optional<MaintainNotify> maintain_notify;

  template <class V>
  void Visit(V& v) {
    v("maintain_notify", maintain_notify);
  }
};

}  // namespace hm
