#include "link/player/WorldMapHooks.h"

namespace hm {

namespace {

WorldMapHooks::Scene& Slot() {
  static WorldMapHooks::Scene scene;
  return scene;
}

}  // namespace

void WorldMapHooks::Set(Scene scene) { Slot() = std::move(scene); }

void WorldMapHooks::OnAddGrid(void* sender, AddGridArgsKey& e) {
  if (Slot().OnAddGrid) Slot().OnAddGrid(sender, e);
}

int64_t WorldMapHooks::GetRegionUnit(int regionId) {
  return Slot().GetRegionUnit ? Slot().GetRegionUnit(regionId) : -1;
}

}  // namespace hm
