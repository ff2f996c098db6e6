#include "worldmap/model/MapServices.h"

#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/entry/GameEntry.h"

namespace hm {

namespace {

MapServices::Hooks& Slot() {
  static MapServices::Hooks hooks;
  return hooks;
}

}  // namespace

void MapServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const TilesConfig* MapServices::Tiles(int id) {
  if (Slot().GetTiles) return Slot().GetTiles(id);
  const GameConfigComponent* config = GameEntry::GameCfg();
  return config ? config->GetConfig<TilesConfig>(id) : nullptr;
}

}  // namespace hm
