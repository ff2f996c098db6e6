/*
 * Walks a beaten troop cell by cell along its route and draws the line ahead of it. Entry works
 * out the pace and where on the route the troop stands by now; each update starts the next leg
 * once the current one is due. The line has two modes, a straight one redrawn from the troop and,
 * while selected, the whole route dimmed as it is passed. Every way out goes through the idle
 * state.
 */
#include "worldmap/troops/TroopEscapeState.h"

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

void TroopEscapeState::OnInit(TroopFsm& fsm) { (void)fsm; }

void TroopEscapeState::OnEnter(TroopFsm& fsm) {
  TroopLogic* owner = fsm.Owner();
  arrive = false;
  nextTiledIdx = 0;
  tweener.Reset();
  fulltileds.reset();
  m_isSelectMe = false;
  // lastMoveTime and movetime stay: after a quick re-entry the first leg waits for the previous
  // escape's last leg.
  if (owner == nullptr || !owner->TroopInfo()) return;
  owner->IsMove = true;
  TroopData& info = *owner->TroopInfo();
  const Troop& troop = info.TroopInfo();
  const int status = info.Status();
  route = info.route();

  // The status's own interval is the pace used when the route or end time is missing, the distance
  // is zero or the computed pace is not finite.
  speed = TroopInterval(status);
  const std::optional<Route> parsed = ParseRoute(troop);
  const std::optional<int64_t> end = EndTime(troop);
  if (parsed && end && parsed->distance != 0) {
    // Seconds per unit of distance: a march of 60000 ms over a distance of 30 gives 2.
    const float pace = (static_cast<float>(*end - parsed->start_time) / 1000.0f) / static_cast<float>(parsed->distance);
    if (std::isfinite(pace)) {
      speed = pace;
      Tiled* first = MapGround() != nullptr && route && !route->empty() ? route->front().Get() : nullptr;
      if (first != nullptr) StartInside(*owner, *first, static_cast<float>(*end - ServerMilliseconds()) / 1000.0f, 0);
    }
  }
  owner->transform()->SetLocalPosition(info.Position());
  owner->SetAnimator(std::string(GameDef::MapWalkFail));
  owner->PlayEscapeEffect();
  color = LineColorOf(info);
  TakeLine(kStraightTexture);
  // The line starts at the troop, so it is drawn after the position has been set.
  if (route && !route->empty()) DrawLine(owner->transform()->localPosition(), route);
}

void TroopEscapeState::OnUpdate(TroopFsm& fsm, float elapseSeconds, float realElapseSeconds) {
  (void)elapseSeconds, (void)realElapseSeconds;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr) return;
  if (!owner->canMove || !route || route->empty() || MapGround() == nullptr) {
    OnStopClear();
    // Without cells the troop stands until the server's next update (else the idle state would
    // start the same empty escape again on every other frame).
    owner->canMove = false;
    ChangeState<TroopIdleState>(fsm);
    return;
  }
  if (LegDue()) {
    const int count = static_cast<int>(route->size());
    // The index names the cell of the next leg. With three cells, 0 to 2 each start a leg, and 3
    // means the last leg is over and the march has ended.
    if (nextTiledIdx >= count) {
      if (Tiled* end = route->back().Get()) PlaceOn(*owner, *end);
      route.reset();
      // Cleared before the change of state; otherwise the idle state would see a troop able to
      // move and start the escape again.
      owner->canMove = false;
      ChangeState<TroopIdleState>(fsm);
      return;
    }
    Tiled* cell = (*route)[static_cast<size_t>(nextTiledIdx)].Get();
    if (cell == nullptr) {
      // The map that held the cells is gone.
      OnStopClear();
      ChangeState<TroopIdleState>(fsm);
      return;
    }
    StartLeg(*owner, *cell);
    if (m_isSelectMe) DimUpTo(fulltileds, *cell);
    ++nextTiledIdx;
    WriteCurPos(*owner, *cell);
  }
  // A selected troop keeps its whole-route line, which is only dimmed at each new leg.
  if (!m_isSelectMe) DrawLine(owner->transform()->localPosition(), route);
}

void TroopEscapeState::OnLeave(TroopFsm& fsm, bool isShutdown) {
  (void)isShutdown;
  OnStopClear();
  if (TroopLogic* owner = fsm.Owner()) {
    owner->RemoveEffect();
    owner->IsMove = false;
  }
}

void TroopEscapeState::OnDestroy(TroopFsm& fsm) {
  (void)fsm;
  OnStopClear();
}

void TroopEscapeState::OnMapSelectTroop(TroopFsm& fsm, bool isselectme) {
  // A repeated selection would otherwise take and draw the line anew.
  if (isselectme == m_isSelectMe) return;
  m_isSelectMe = isselectme;
  TroopLogic* owner = fsm.Owner();
  if (owner == nullptr || !owner->TroopInfo()) return;
  if (!isselectme) {
    TakeLine(kStraightTexture);
    if (route && !route->empty()) DrawLine(owner->transform()->localPosition(), route);
    return;
  }
  DrawWholeRoute(owner->TroopInfo()->TroopInfo(), fulltileds);
}

}  // namespace hm
