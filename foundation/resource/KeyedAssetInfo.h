#pragma once
// One live handle of the keyed asset layer and how many loads hold it.
#include <cstdint>

#include "platform/assets/AsyncOperation.h"

namespace hm {

class KeyedAssetInfo {
 public:
  explicit KeyedAssetInfo(pf::AsyncOperationHandle h) : handle(std::move(h)) {}

  pf::AsyncOperationHandle handle;
  uint32_t count = 1;
};

}  // namespace hm
