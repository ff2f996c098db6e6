#pragma once
// Payload types carried by game events. Map objects travel as Refs, so an object destroyed
// before dispatch reads null; records of other subsystems are shared and forward-declared.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {
class LuaTable;
}  // namespace pf

namespace hm {

class Tiled;
class CastleLogic;
class BuildLogic;
class MonsterLogic;
class TroopLogic;
class ResourceLogic;
class TroopData;
class ConstructData;

using IntPair = std::array<int, 2>;      // [column, row] of a cell
using IntPairList = std::vector<IntPair>;
using EventValues = std::vector<nlohmann::json>;  // an argument array of any values
using TiledRef = pf::Ref<Tiled>;
using CastleLogicRef = pf::Ref<CastleLogic>;
using BuildLogicRef = pf::Ref<BuildLogic>;
using MonsterLogicRef = pf::Ref<MonsterLogic>;
using TroopLogicRef = pf::Ref<TroopLogic>;
using ResourceLogicRef = pf::Ref<ResourceLogic>;
using TroopDataPtr = std::shared_ptr<TroopData>;
using ConstructDataPtr = std::shared_ptr<ConstructData>;
// Owns one Lua table reference; dropping the last holder releases it.
using LuaTablePtr = std::shared_ptr<pf::LuaTable>;

// Which bag changed (BackpackUpdateArgs).
enum BackpackLogicType : int {
  BLT_NONE = 0,
  BLT_ITEM_UPDATE = 1,
  BLT_ITEM_LOST = 2,
  BLT_EQUIP_UPDATE = 3,
  BLT_EQUIP_LOST = 4,
  BLT_SKILL_UPDATE = 5,
  BLT_SKILL_CHANGE = 6,
};

}  // namespace hm
