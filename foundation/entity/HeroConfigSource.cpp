#include "foundation/entity/HeroConfigSource.h"

#include <utility>

namespace hm {
namespace {

HeroConfigSource::Lookup& Installed() {
  static HeroConfigSource::Lookup lookup;
  return lookup;
}

}  // namespace

void HeroConfigSource::Set(Lookup lookup) { Installed() = std::move(lookup); }

HeroConfig HeroConfigSource::Get(int tid) {
  const Lookup& lookup = Installed();
  if (!lookup) return HeroConfig{};
  std::optional<HeroConfig> row = lookup(tid);
  return row ? *row : HeroConfig{};
}

}  // namespace hm
