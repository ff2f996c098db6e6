#pragma once
// The reply of the server list.
#include <vector>

#include "link/account/Roles.h"
#include "link/account/ServerInfo.h"

namespace hm {

struct ServerList {
  std::vector<Roles> roles;
  std::vector<ServerInfo> servers;

  template <class V>
  void Visit(V& v) {
    v("roles", roles);
    v("servers", servers);
  }
};

}  // namespace hm
