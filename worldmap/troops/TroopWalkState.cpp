/*
 * Marches a troop cell by cell. Entry resolves the target, the cells still ahead and the pace;
 * each update then starts the next leg when one is due and copies the node's place back into the
 * record. The march ends in the idle state when the cells run out, the troop may not move or it
 * escapes. An unselected troop drags a straight line to its target, a selected one shows its
 * route, which dims as the cells are taken.
 */
#include "worldmap/troops/TroopWalkState.h"

#include <cmath>
#include <string>

#include "foundation/definition/GameDef.h"
#include "foundation/records/Route.h"
#include "platform/core/Transform.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {
namespace {

// The centre cell of the building on the cell; none when the centre names no cell of the map.
Tiled* BuildingCentre(Ground& ground, const Tiled& cell) {
  const std::vector<int32_t>& c = cell.building.center;
  if (c.size() < 2 || !ground.Contains(c[0], c[1])) return nullptr;
  return ground.GetTiledByPos(c[0], c[1]);
}

}  // namespace

void TroopWalkState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopWalkState::OnEnter(TroopFsm& fsm) {
  TroopLogic* owner = fsm.Owner();
  // The state can be entered again from its own update, so whatever an earlier march left is
  // cleared before the owner is even checked.
  arrive = false;
  nextTiledIdx = 0;
  lastMoveTime = 0;
  movetime = 0;
  tweener.Reset();
  targetcenter.Reset();
  target.reset();
  fulltileds.reset();
  shown.reset();
  m_isSelectMe = false;
  if (owner == nullptr || !owner->TroopInfo()) return;
  owner->IsMove = true;
  TroopData& info = *owner->TroopInfo();
  const Troop& troop = info.TroopInfo();
  const int status = info.Status();
  route = info.route();
  routeReplacements = info.RouteReplacements();
  pf::Transform* t = owner->transform();

  Ground* ground = MapGround();
  Tiled* last = ground != nullptr && route && !route->empty() ? route->back().Get() : nullptr;
  // The table's pace holds unless the end time and the cells ahead allow a better one below.
  speed = TroopInterval(status);
  if (last != nullptr) {
    targetcenter = last;
    // A route that ends on an outer cell of a building aims at the building's centre, but a
    // retreat keeps the route's own last cell.
    if (!last->IsCenter() && ToTroopStatus(status) != TroopStatus::Retreat) {
      if (Tiled* centre = BuildingCentre(*ground, *last)) targetcenter = centre;
    }
    target.emplace(1, targetcenter);
    const std::optional<Route> parsed = ParseRoute(troop);
    const std::optional<std::array<int32_t, 2>> cur = CurPos(troop, *ground);
    if (parsed && cur) fulltileds = Handles(ground->GetRouteNextTileds(*cur, parsed->path));
    const std::optional<int64_t> end = EndTime(troop);
    Tiled* first = fulltileds && !fulltileds->empty() ? fulltileds->front().Get() : nullptr;
    if (end && first != nullptr) {
      // Time left shared over the cells ahead: 12000 ms and 4 cells give 3 seconds per cell.
      const float pace = (static_cast<float>(*end - ServerMilliseconds()) / 1000.0f) / static_cast<float>(fulltileds->size());
      if (std::isfinite(pace)) {
        speed = pace;
        StartInside(*owner, *first, static_cast<float>(*end - ServerMilliseconds()) / 1000.0f, 0.001f);
      }
    }
  }
  // Done with or without a usable route, so the node always begins where the record says.
  t->SetLocalPosition(info.Position());

  const TroopStatus s = ToTroopStatus(status);
  if (s == TroopStatus::Deploy || s == TroopStatus::Back) {
    owner->SetAnimator(std::string(GameDef::MapRun));
    owner->PlayRunEffect();
  } else {
    owner->SetAnimator(std::string(GameDef::MapWalk));
    owner->PlayMoveEffect();
  }
  color = LineColorOf(info);
  TakeLine(kStraightTexture);
  if (target) DrawStraight(*owner);
}

void TroopWalkState::DrawStraight(TroopLogic& owner) { DrawLine(owner.transform()->localPosition(), target); }

void TroopWalkState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)elapseSeconds, (void)realElapseSeconds;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr || !owner->TroopInfo()) return;
  TroopData& info = *owner->TroopInfo();
  // Cells, pace and target are read only on entry, so a returning troop whose cell list was
  // replaced has to enter the state anew.
  if (ToTroopStatus(info.Status()) == TroopStatus::Back && info.RouteReplacements() != routeReplacements) {
    ChangeState<TroopWalkState>(fsm);
  }
  // Worked out before OnStopClear because it is needed again after it.
  const bool nothingAhead = !fulltileds || fulltileds->empty() || MapGround() == nullptr;
  if (!owner->canMove || ToTroopStatus(info.Status()) == TroopStatus::Escape || nothingAhead) {
    arrive = true;
    OnStopClear();
    // Without cells the troop stands as at the end of its cells until the server's next update
    // (else the idle state would start the same empty walk again on every other frame).
    if (nothingAhead && ToTroopStatus(info.Status()) != TroopStatus::Escape) owner->canMove = false;
    ChangeState<TroopIdleState>(fsm);
    return;
  }
  pf::Transform* t = owner->transform();
  if (LegDue()) {
    const int count = static_cast<int>(fulltileds->size());
    // With 3 cells, legs start at index 0, 1 and 2; the next due leg finds index 3 and ends the
    // march on the last cell.
    if (nextTiledIdx >= count) {
      if (Tiled* end = fulltileds->back().Get()) PlaceOn(*owner, *end);
      arrive = true;
      fulltileds.reset();
      owner->canMove = false;
      ChangeState<TroopIdleState>(fsm);
      return;
    }
    Tiled* cell = (*fulltileds)[static_cast<size_t>(nextTiledIdx)].Get();
    if (cell == nullptr) {
      // The map that held the cells is gone.
      arrive = true;
      OnStopClear();
      ChangeState<TroopIdleState>(fsm);
      return;
    }
    StartLeg(*owner, *cell);
    if (m_isSelectMe) DimUpTo(shown, *cell);
    ++nextTiledIdx;
    // Called as the leg towards the cell starts, not once the troop has reached it.
    WriteCurPos(*owner, *cell);
  }
  // The record follows the node on each frame, and a new entry places the node from the record, so
  // without this a restarted march would jump back.
  info.SetRotation(t->localRotation());
  info.SetPosition(t->localPosition());
  // The straight line begins at the moving node and needs a redraw each frame.
  if (!m_isSelectMe && target) DrawStraight(*owner);
}

void TroopWalkState::OnLeave(TroopFsm& fsm, bool isShutdown) {
  (void)isShutdown;
  OnStopClear();
  if (TroopLogic* owner = fsm.Owner()) owner->RemoveEffect();
  route.reset();
  fulltileds.reset();
}

void TroopWalkState::OnDestroy(TroopFsm& fsm) {
  (void)fsm;
  OnStopClear();
}

void TroopWalkState::OnMapSelectTroop(TroopFsm& fsm, bool isselectme) {
  // Repeated notices are dropped so the line is not taken and drawn again for nothing.
  if (isselectme == m_isSelectMe) return;
  m_isSelectMe = isselectme;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr || !owner->TroopInfo()) return;
  if (!isselectme) {
    // The shown cells serve only the dimming of a selected route, so they go before the straight
    // line returns.
    shown.reset();
    TakeLine(kStraightTexture);
    if (target) DrawStraight(*owner);
    return;
  }
  DrawWholeRoute(owner->TroopInfo()->TroopInfo(), shown);
}

}  // namespace hm
