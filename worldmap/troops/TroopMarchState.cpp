/*
 * Moves a troop from cell to cell and keeps its route line, as the shared base of the marching
 * states. StartLeg turns and moves the node and stamps the real time, and LegDue later compares
 * the clock with movetime, so the next step hangs on elapsed time and not on the tween's
 * completion. The line must be taken with TakeLine before DrawLine or DimUpTo has any effect, and
 * color must be picked before that. OnStopClear ends the movement and returns the line.
 */
#include "worldmap/troops/TroopMarchState.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/records/Route.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/lines/Line3D.h"
#include "platform/engine/Texture2D.h"
#include "platform/lines/LineManager.h"
#include "platform/tween/Tweens.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {

TroopMarchState::TroopMarchState() : color(GameDef::MapGreenColor) {}

pf::Tween* TroopMarchState::Tweener() const { return tweener.Get(); }

// Ownership is tested before the group, so the player's own troop stays green when its group
// matches too. Without a player model both tests fail and the troop is red.
pf::Color TroopMarchState::LineColorOf(const TroopData& info) {
  const MainPlayer* player = MainPlayer::Instance();
  if (player != nullptr && player->IsSelf(info.Owner())) return GameDef::MapGreenColor;
  if (player != nullptr && player->IsSameGroup(info.Groupid())) return GameDef::MapBlueColor;
  return GameDef::MapRedColor;
}

float TroopMarchState::StartShare(float r, float speed, float zero) {
  if (!(speed > 0) || !std::isfinite(speed) || !std::isfinite(r)) return 1.0f;
  const float g = std::fmod(r, speed);
  const bool whole = r / speed >= 1 && (zero > 0 ? g < zero : g == 0);
  // A time already run out leaves a negative remainder: the troop is not put behind its cell.
  return std::clamp((whole ? speed : g) / speed, 0.0f, 1.0f);
}

void TroopMarchState::StartInside(TroopLogic& owner, const Tiled& first, float r, float zero) {
  const std::shared_ptr<TroopData>& info = owner.TroopInfo();
  if (!info) return;
  const float f = StartShare(r, speed, zero);
  const pf::Vec3 p1(first.position.x, owner.transform()->localPosition().y, first.position.z);
  // The share is what is still to run, so 1 keeps the record where it is and 0 puts it on the
  // first cell. From x = 0 towards x = 10 with a share of 0.25 the result is 10 + (0 - 10) * 0.25
  // = 7.5.
  info->SetPosition(p1 + (info->Position() - p1) * f);
}

// A leg with movetime 0 is due at the very next call.
bool TroopMarchState::LegDue() const { return !arrive && RealNow() - lastMoveTime >= movetime; }

void TroopMarchState::PlaceOn(TroopLogic& owner, const Tiled& cell) {
  pf::Transform* t = owner.transform();
  const pf::Vec3 here = t->localPosition();
  t->SetLocalPosition(pf::Vec3(cell.position.x, here.y, cell.position.z));
}

void TroopMarchState::StartLeg(TroopLogic& owner, const Tiled& cell) {
  pf::Transform* t = owner.transform();
  const pf::Vec3 here = t->localPosition();
  const pf::Vec3 target(cell.position.x, here.y, cell.position.z);
  const pf::Node* parent = owner.node()->parent();
  // The move tween works in the parent's space but the look-at needs a world point, so the target
  // is converted for the turn only.
  const pf::Vec3 towards = parent != nullptr ? parent->transform()->TransformPoint(target) : target;
  if (pf::Tween* turning = lookAt.Get()) turning->Kill();
  lookAt.Reset();
  // The previous tween is killed first, or two tweens would write the same node's position.
  if (pf::Tween* moving = tweener.Get()) moving->Kill();
  tweener.Reset();
  // speed is seconds per cell, so a leg of half a grid size at speed 10 takes 5 seconds. A result
  // that is not finite becomes 0 and takes the immediate branch below.
  movetime = speed * (pf::Vec3::Distance(here, target) / static_cast<float>(GameDef::MapGridSize));
  if (!std::isfinite(movetime)) movetime = 0;
  if (movetime > 0) {
    lookAt = pf::Tweens::LookAt(t, towards, kLookAtSeconds)->SetUpdate(true);
    // The callback holds a handle, not the raw pointer, because the node can be gone when the
    // tween completes.
    pf::Ref<pf::Transform> node(t);
    tweener = pf::Tweens::LocalMove(t, target, movetime)
                  ->SetEase(pf::Ease::Linear)
                  ->SetUpdate(true)
                  ->OnComplete([node, target] {
                    if (pf::Transform* n = node.Get()) n->SetLocalPosition(target);
                  });
  } else {
    // The leg takes no time: turned and on the cell in this frame.
    const pf::Vec3 d = towards - t->position();
    // A direction of almost no length has no heading, so the node then keeps its rotation.
    if (d.sqrMagnitude() > 1e-12f) t->SetRotation(pf::Quat::LookRotation(d));
    t->SetLocalPosition(target);
  }
  lastMoveTime = RealNow();
}

void TroopMarchState::TakeLine(int texture) {
  if (!line || line->destroyed()) line = MarchLine::Instance().Spawn();
  // Dimming restarts at index 0, which also clears what an earlier DimUpTo left on a line that is
  // still held.
  line->SetMidleColor(pf::Color32(color), 0);
  const auto& textures = pf::LineManager::Instance().m_textures;
  // An index outside the loaded textures leaves the line without one and does not keep the
  // previous texture.
  line->texture = nullptr;
  if (texture >= 0 && static_cast<size_t>(texture) < textures.size()) line->texture = textures[static_cast<size_t>(texture)];
}

void TroopMarchState::DrawLine(pf::Vec3 ownerpos, const MarchLine::CellRefs& cells) {
  if (!line) return;
  MarchLine& lines = MarchLine::Instance();
  lines.SetPoints(line, ownerpos, cells, color, false);
  // A held line is redrawn with new points many times, so the automatic redraw is requested only
  // while it is not running.
  if (!line->isAutoDrawing()) lines.AutoDawing(line);
}

void TroopMarchState::DrawLine(pf::Vec3 ownerpos, const MarchLine::Cells& cells, bool whole) {
  if (!line) return;
  MarchLine& lines = MarchLine::Instance();
  lines.SetPoints(line, ownerpos, cells, color, whole);
  if (!line->isAutoDrawing()) lines.AutoDawing(line);
}

TroopData::Route TroopMarchState::Handles(const std::optional<std::vector<Tiled*>>& cells) {
  TroopData::Route out;
  // A missing list stays missing, which callers can tell from a list that is present but empty.
  if (!cells) return out;
  out.emplace();
  out->reserve(cells->size());
  for (Tiled* c : *cells) out->push_back(pf::Ref<Tiled>(c));
  return out;
}

void TroopMarchState::DrawWholeRoute(const Troop& troop, TroopData::Route& cells) {
  Ground* ground = MapGround();
  if (troop.route.is_null() || ground == nullptr) return;
  // The line is prepared before the route is parsed, so a route that fails below still gets the
  // texture and loses its dimming while its points remain.
  TakeLine(kRouteTexture);
  const std::optional<Route> parsed = ParseRoute(troop);
  if (!parsed || !parsed->from_pos || parsed->from_pos->size() < 2) return;
  const Ground::Pos from{(*parsed->from_pos)[0], (*parsed->from_pos)[1]};
  Tiled* start = ground->Contains(from[0], from[1]) ? ground->GetTiledByPos(from) : nullptr;
  if (start == nullptr) return;
  const std::optional<std::vector<Tiled*>> shown = ground->GetRouteNextTileds(from, parsed->path);
  // From here on the caller's list is replaced, even by a missing one; the earlier returns leave
  // it untouched.
  cells = Handles(shown);
  DrawLine(start->position, shown, true);
}

void TroopMarchState::DimUpTo(const TroopData::Route& shown, const Tiled& cell) {
  if (!line || !shown) return;
  std::vector<Tiled*> cells;
  cells.reserve(shown->size());
  // A cell that is gone stays in the list as a null entry, so the indices still match the points
  // of the line.
  for (const pf::Ref<Tiled>& c : *shown) cells.push_back(c.Get());
  line->SetMidleColor(pf::Color32(color), Ground::GetRoutePos(cells, cell.ServerPos()));
}

void TroopMarchState::WriteCurPos(TroopLogic& owner, const Tiled& cell) {
  const std::shared_ptr<TroopData>& info = owner.TroopInfo();
  if (!info) return;
  info->SetCurPos(cell.ServerPos());
  MainPlayer* player = MainPlayer::Instance();
  // The record is written for whichever troop this is, but the player model only for the player's
  // own, keyed by the guid as text.
  if (player != nullptr && player->IsPlayerTroop(owner.Guid)) {
    player->UpdateTroopPos(std::to_string(owner.Guid), std::vector<int32_t>{cell.ServerPos()[0], cell.ServerPos()[1]});
  }
}

void TroopMarchState::OnStopClear() {
  if (pf::Tween* moving = tweener.Get()) moving->Kill();
  tweener.Reset();
  // A line already destroyed is not recycled; the state just drops its reference.
  if (line && !line->destroyed()) MarchLine::Instance().Recycle(line);
  line.reset();
}

}  // namespace hm
