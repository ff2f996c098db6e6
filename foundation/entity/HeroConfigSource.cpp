/*
 * Keeps one process-wide lookup function and answers hero queries through it, turning a missing
 * lookup or row into a default HeroConfig.
 */
#include "foundation/entity/HeroConfigSource.h"

#include <utility>
#include <vector>

#include "platform/core/HookTables.h"

namespace hm {
namespace {

HeroConfigSource::Lookup& Installed() {
  // Created on first use, so it is ready even when reached during another file's static
  // initialisation.
  static HeroConfigSource::Lookup lookup;
  return lookup;
}

[[maybe_unused]] const bool kListed = pf::HookTables::Add("HeroConfigSource", [] {
  // Tests the lookup when the lambda runs, not when it is written into the table.
  return std::vector<pf::HookTables::Entry>{
      {"Lookup", static_cast<bool>(Installed())},
  };
});

}  // namespace

void HeroConfigSource::Set(Lookup lookup) { Installed() = std::move(lookup); }

HeroConfig HeroConfigSource::Get(int tid) {
  const Lookup& lookup = Installed();
  if (!lookup) return HeroConfig{};
  std::optional<HeroConfig> row = lookup(tid);
  return row ? *row : HeroConfig{};
}

}  // namespace hm
