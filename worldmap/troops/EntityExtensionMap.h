#pragma once
// The staging operations of the tutorial scripts, beside EntityExtension: a lone hero troop, a
// copy of one of the player's troops, their moves and removal, a monster and the player's main
// city, all shown as ordinary map entities with client ids. They read the world-map scene's
// map; without it (or without the cell they need) they return 0 or do nothing, silently.
// Published to Lua under EntityExtension and as methods of the entity service. Main thread only.
#include <optional>

#include "platform/core/Math.h"

namespace pf {
class EntityComponent;
class LuaState;
}  // namespace pf

namespace hm {

class EntityExtensionMap {
 public:
  // The appearance effects of a staged troop, and how long they play.
  static constexpr const char* kAppearGreenHud = "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Chuxian_01.prefab";
  static constexpr const char* kAppearOther = "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Chuxian_02.prefab";
  static constexpr float kAppearSeconds = 2.0f;

  // A hero troop of its own on the cell pos; effId is the appearance effect's id (0: none).
  // 0 without the cell.
  static int ShowTroopHeroEntityByTutorial(pf::EntityComponent* entity, int heroTid, pf::Vec2 pos,
                                           bool isShowGreenHud, std::optional<pf::Quat> rotation, bool isShowEff,
                                           int& effId);
  // A copy (guid 0, own hero list) of the player's troop in slot troopIndex - 1, led by the
  // "Default_Camp_Hero" hero. 0 without that troop, a first hero, the hero id or the cell.
  static int ShowMyTroopEntityByTutorial(pf::EntityComponent* entity, int troopIndex, pf::Vec2 pos,
                                         std::optional<pf::Quat> rotation, bool isShowEff, int& effId);
  // Moves a shown troop to endPos (stays without it) in status; duration in seconds (a tie
  // without one lasts "Team_Draw_Time"; negative or non-finite counts as 0).
  static void SetHeroEntityStatusByTutorial(pf::EntityComponent* entity, int entityId, std::optional<pf::Vec2> endPos,
                                            int status, float duration, std::optional<pf::Quat> rotation,
                                            bool isPosDelta);
  static void DestroyEntityByTutorial(pf::EntityComponent* entity, int entityId);
  static int ShowMonsterEntityByTutorial(pf::EntityComponent* entity, int monsterId, int teamId, pf::Vec2 pos);
  // The player's main city on its cell and the six around it, once.
  static void TryShowMainCity(pf::EntityComponent* entity);

  // The six as functions of EntityExtension and methods of pf.EntityComponent; positions are
  // 2D values, a rotation a table {x, y, z, w}; effId comes back as a second result.
  static void RegisterLua(pf::LuaState& state);
  static void InstallLuaExport();
};

}  // namespace hm
