/*
 * Holds one process-wide set of callbacks and forwards each lookup to it, giving null or 0 where
 * calling an empty std::function would throw.
 */
#include "worldmap/model/MapServices.h"

#include <utility>
#include <vector>

#include "platform/core/HookTables.h"

namespace hm {

namespace {

// A function-local static is built on first use, so static initialisers such as kListed below can
// reach it whatever order they run in.
MapServices::Hooks& Slot() {
  static MapServices::Hooks hooks;
  return hooks;
}

[[maybe_unused]] const bool kListed = pf::HookTables::Add("MapServices", [] {
  const MapServices::Hooks& h = Slot();
  return std::vector<pf::HookTables::Entry>{
      {"GetTiles", static_cast<bool>(h.GetTiles)},
      {"Geti32Ground", static_cast<bool>(h.Geti32Ground)},
      {"GetTiledByPos", static_cast<bool>(h.GetTiledByPos)},
  };
});

}  // namespace

void MapServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const MapServices::Hooks& MapServices::Get() { return Slot(); }

const TilesConfig* MapServices::Tiles(int id) { return Slot().GetTiles ? Slot().GetTiles(id) : nullptr; }

int MapServices::Geti32Ground(int x, int y) { return Slot().Geti32Ground ? Slot().Geti32Ground(x, y) : 0; }

Tiled* MapServices::GetTiledByPos(int x, int y) { return Slot().GetTiledByPos ? Slot().GetTiledByPos(x, y) : nullptr; }

}  // namespace hm
