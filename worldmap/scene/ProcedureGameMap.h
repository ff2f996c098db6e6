#pragma once
// The world map's part of the world-map phase (ProcedureGame lives on the link floor): the map
// from the four files or from a scene's GroundData, tap picking, and the cell panel. FillHooks
// puts these, the world-map scene's four calls and the camera rig's into the phase's hook
// table; the client does so at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "link/procedure/ProcedureServices.h"
#include "platform/core/Math.h"

namespace pf {
class Node;
class Transform;
class UIFormLogic;
}  // namespace pf

namespace hm {

class Ground;
class ProcedureGame;
class Tiled;

class ProcedureGameMap {
 public:
  // A troop as tap picking reads it from a hit object on the "Player" layer.
  struct TroopHit {
    int64_t guid = 0;
    int status = 0;  // TroopStatus
    bool isMove = false;
    pf::Node* node = nullptr;
  };
  static constexpr int kTroopStop = 2;

  struct Hooks {
    // TiledUIForm.RefreshPanel of an open cell panel (the map screens). Unset: not refreshed.
    std::function<void(pf::UIFormLogic& form)> RefreshTiledUIForm;
    // The troop logic on a hit object. Unset, or none on the object: the hit is no troop.
    std::function<std::optional<TroopHit>(pf::Node& hit)> TroopOfHit;
    // Ground.SetSelectEffect: the selection effect on a cell, or off everywhere for null.
    // Unset: no effect is shown.
    std::function<void(Tiled* cell, bool inTutorial)> SetSelectEffect;
  };
  static void Set(Hooks hooks);
  static const Hooks& Get();

  // Fills the phase's world-map entries of the hook table.
  static void FillHooks(ProcedureServices::Hooks& hooks);

  // The file map; null (the factory logs the file) when the files are refused. Destroying the
  // last owner destroys the map's cells and detaches it from the world-map scene.
  static std::shared_ptr<Ground> MapFromFiles(std::string_view world, std::string_view roads, std::string_view ranges,
                                              std::string_view borders);
  // The map of the first GroundData in the loaded scenes; null without one.
  static std::shared_ptr<Ground> MapFromScene();

  // The world-map scene as it stands: the phase's map handed over, the scene objects found
  // and the map's area query installed for the player layer; Dispose withdraws them.
  static void SceneInit(ProcedureGame& phase);
  static void SceneDispose();

  // Tap picking of one frame.
  static void UpdateTap(ProcedureGame& phase);
  static void OpenTiledUI(ProcedureGame& phase);
  static void OpenTiledUIByPos(ProcedureGame& phase, int x, int y);

 private:
  static void Tap(ProcedureGame& phase, pf::Vec3 touch);
  // HitTiled becomes the centre cell of its building unless the player's own type-2 building
  // is looked at from near.
  static void ApplyCentreRule(ProcedureGame& phase);
  static void SelectEffect(Tiled* cell);
};

}  // namespace hm
