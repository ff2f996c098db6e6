#pragma once
// What the walk and the escape share: the march fields, the legs (a 0.2 s look-at and one linear
// move tween per cell, both on real time, started when the previous leg's time has run), the
// start position inside the current cell's time, the route line and its colour, and the write-back
// of the troop's current cell.
#include <optional>
#include <vector>

#include "foundation/entity/TroopData.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "worldmap/troops/MarchLine.h"
#include "worldmap/troops/TroopState.h"

namespace pf {
class Tween;
}  // namespace pf

namespace hm {

class Tiled;

class TroopMarchState : public TroopState {
 public:
  // Seconds of the look-at at each leg start.
  static constexpr float kLookAtSeconds = 0.2f;
  // Route textures of LineManager: the straight line to the target, the whole route.
  static constexpr int kStraightTexture = 0;
  static constexpr int kRouteTexture = 1;

  TroopMarchState();

  // Kills the move tween where it is (not completed) and gives the line back; the state forgets
  // both, so a second call does nothing.
  void OnStopClear();

  // For the troop's owners and tests.
  const MarchLine::Line& Line() const { return line; }
  pf::Tween* Tweener() const;
  float Speed() const { return speed; }
  float Movetime() const { return movetime; }
  int NextTiledIdx() const { return nextTiledIdx; }
  bool IsSelectMe() const { return m_isSelectMe; }
  pf::Color LineColour() const { return color; }
  const TroopData::Route& Fulltileds() const { return fulltileds; }

  // The line colour of a troop: green for the local player's, blue for its group's, red else.
  static pf::Color LineColorOf(const TroopData& info);
  // The share of the current cell's time still to run when r seconds are left at speed seconds
  // per cell: 1 for a pace that is not positive; a whole number of cells left counts as a whole
  // cell when the remainder is below `zero`.
  static float StartShare(float r, float speed, float zero);

 protected:
  // The leg's time has run (the real time since lastMoveTime reached movetime) and it has not
  // arrived.
  bool LegDue() const;
  // Starts the leg towards the cell (at the node's height): the look-at, the move tween (or the
  // node put on the cell at once for a leg that takes no time), lastMoveTime.
  void StartLeg(TroopLogic& owner, const Tiled& cell);
  // Puts the node on the cell at its current height.
  static void PlaceOn(TroopLogic& owner, const Tiled& cell);
  // Takes a line when the state holds none and prepares it: no dimmed part, the route texture.
  void TakeLine(int texture);
  // The line's points, then its redraw every frame when it does not redraw itself yet.
  void DrawLine(pf::Vec3 ownerpos, const MarchLine::CellRefs& cells);
  void DrawLine(pf::Vec3 ownerpos, const MarchLine::Cells& cells, bool whole);
  // Selected: the whole route from its starting cell ("from_pos") through every cell, in the route
  // texture; `cells` receives the cells it shows. Nothing without a route JSON or a map; the
  // points stay as they are when the route does not map or starts outside the map.
  void DrawWholeRoute(const Troop& troop, TroopData::Route& cells);
  // The cells of a list as handles.
  static TroopData::Route Handles(const std::optional<std::vector<Tiled*>>& cells);
  // Dims the whole-route line up to the index (counted in `shown`, the cells the selected line
  // shows) of the cell.
  void DimUpTo(const TroopData::Route& shown, const Tiled& cell);
  // The troop record's cur_pos, and the player model's for the local player's troop.
  static void WriteCurPos(TroopLogic& owner, const Tiled& cell);
  // The record position moves towards the first cell by the share of the current cell's time
  // already walked (r seconds left at `speed`; see StartShare).
  void StartInside(TroopLogic& owner, const Tiled& first, float r, float zero);

  TroopData::Route route;
  bool arrive = false;
  int nextTiledIdx = -1;
  pf::Ref<pf::Tween> tweener;
  // Real time since start-up at which the current leg started.
  double lastMoveTime = 0;
  float speed = 0;
  float movetime = 0;
  MarchLine::Line line;
  // The line colour; green until an entry picks it.
  pf::Color color;
  bool m_isSelectMe = false;
  TroopData::Route fulltileds;

 private:
  pf::Ref<pf::Tween> lookAt;
};

}  // namespace hm
