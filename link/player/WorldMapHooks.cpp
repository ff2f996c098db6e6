/*
 * Forwards the player model's calls to whatever world-map scene has installed its hooks, and gives
 * a fixed answer when none has. The hooks sit in one static slot that each call reads afresh, so
 * installing or withdrawing them takes effect at the next call.
 */
#include "link/player/WorldMapHooks.h"

#include <vector>

#include "platform/core/HookTables.h"

namespace hm {

namespace {

WorldMapHooks::Hooks& Slot() {
  static WorldMapHooks::Hooks hooks;
  return hooks;
}

// Installed by GameScene.Init and withdrawn by its Dispose: set exactly while the world-map
// scene runs, never at start-up.
constexpr std::string_view kWorldMapScene = "World-map scene: set while it is initialised";

[[maybe_unused]] const bool kListed = pf::HookTables::Add("WorldMapHooks", [] {
  const WorldMapHooks::Hooks& h = Slot();
  return std::vector<pf::HookTables::Entry>{
      {"OnAddGrid", static_cast<bool>(h.OnAddGrid), kWorldMapScene},
      {"GetRegionUnit", static_cast<bool>(h.GetRegionUnit), kWorldMapScene},
      {"GetAreaTileds", static_cast<bool>(h.GetAreaTileds), kWorldMapScene},
  };
});

}  // namespace

// Passing a default-built Hooks withdraws all three entries.
void WorldMapHooks::Set(Hooks hooks) { Slot() = std::move(hooks); }

const WorldMapHooks::Hooks& WorldMapHooks::Get() { return Slot(); }

void WorldMapHooks::OnAddGrid(void* sender, AddGridArgsKey& e) {
  if (Slot().OnAddGrid) Slot().OnAddGrid(sender, e);
}

int64_t WorldMapHooks::GetRegionUnit(int regionId) {
  // The fallback is -1 rather than 0, because 0 means a known region that nobody owns.
  return Slot().GetRegionUnit ? Slot().GetRegionUnit(regionId) : -1;
}

}  // namespace hm

namespace hm {

std::optional<std::vector<TiledRecord*>> WorldMapHooks::GetAreaTileds(const std::array<int32_t, 2>& pos, int radius) {
  // nullopt says there is no map; an empty vector would say the map has no cells there.
  if (!Slot().GetAreaTileds) return std::nullopt;
  return Slot().GetAreaTileds(pos, radius);
}

}  // namespace hm
