#pragma once
// Where the records read hero rows: the configuration service installs its lookup here.
// Without one, or for an unknown tid, the answer is an empty row (id 0).
#include <functional>
#include <optional>

#include "foundation/config/HeroConfig.h"

namespace hm {

class HeroConfigSource {
 public:
  using Lookup = std::function<std::optional<HeroConfig>(int tid)>;

  static void Set(Lookup lookup);
  static HeroConfig Get(int tid);
};

}  // namespace hm
