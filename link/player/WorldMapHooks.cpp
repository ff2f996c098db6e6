#include "link/player/WorldMapHooks.h"

namespace hm {

namespace {

WorldMapHooks::Hooks& Slot() {
  static WorldMapHooks::Hooks hooks;
  return hooks;
}

}  // namespace

void WorldMapHooks::Set(Hooks hooks) { Slot() = std::move(hooks); }

const WorldMapHooks::Hooks& WorldMapHooks::Get() { return Slot(); }

void WorldMapHooks::OnAddGrid(void* sender, AddGridArgsKey& e) {
  if (Slot().OnAddGrid) Slot().OnAddGrid(sender, e);
}

int64_t WorldMapHooks::GetRegionUnit(int regionId) {
  return Slot().GetRegionUnit ? Slot().GetRegionUnit(regionId) : -1;
}

}  // namespace hm
