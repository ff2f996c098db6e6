#pragma once
// The controller of a cell as the server reports it.
#include <cstdint>
#include <string>

namespace hm {

struct TiledOwner {
  int32_t OwnerId = 0;  // controlling player, 0 none
  int64_t Gid = 0;      // that player's group
  std::string OwnerName;
};

}  // namespace hm
