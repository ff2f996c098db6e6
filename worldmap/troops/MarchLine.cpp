/*
 * Turns an owner position and a list of cells into point lists for pooled 3D lines, and starts or
 * stops their redraw. Both SetPoints overloads only adapt their list to a cell getter; Fill does
 * the geometry and checks its input before it touches the points, so a refused call leaves the old
 * shape. The colour given to SetPoints lands in one member shared by the lines, and AutoDawing
 * reads it from there. A line therefore needs its AutoDawing before SetPoints runs for another
 * one.
 */
#include "worldmap/troops/MarchLine.h"

#include <algorithm>
#include <cmath>

#include "foundation/definition/GameDef.h"
#include "platform/core/Log.h"
#include "platform/lines/Line3D.h"
#include "worldmap/cells/Tiled.h"

namespace hm {

namespace {

bool Finite(pf::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Replacing the cell's own height makes the distances measured afterwards purely horizontal.
pf::Vec3 OnGround(pf::Vec3 v) { return {v.x, MarchLine::kHeight, v.z}; }

// Distance in cells between two points on the line's plane.
float CellsApart(pf::Vec3 a, pf::Vec3 b) { return pf::Vec3::Distance(a, b) / static_cast<float>(GameDef::MapGridSize); }

// Longer legs are refused: their point count would be unbounded.
constexpr float kMaxLegCells = 4.0f * 4096.0f;

}  // namespace

MarchLine& MarchLine::Instance() {
  static MarchLine* instance = new MarchLine();
  return *instance;
}

MarchLine::MarchLine() : LineWidth(static_cast<float>(GameDef::LineWidth)) {
  linePool.reserve(3);
  for (int i = 0; i < 3; ++i) linePool.push_back(Make());
}

MarchLine::Line MarchLine::Make() {
  Line line = pf::Line3D::Create("3DLine", {}, LineWidth, pf::LineType::Continuous, pf::Joins::None);
  line->SetColor(color);
  return line;
}

// Takes from the back, so the line recycled last is reused first.
MarchLine::Line MarchLine::Spawn() {
  while (!linePool.empty()) {
    Line line = std::move(linePool.back());
    linePool.pop_back();
    if (line && !line->destroyed()) return line;
  }
  return Make();
}

template <class Get>
void MarchLine::Fill(pf::Line3D& line, pf::Vec3 ownerpos, size_t count, Get cell, pf::Color colour, bool type) {
  std::vector<pf::Vec3>& points = line.points3;
  bool any = false;
  // The cells are all checked even when type is false and only the last is used, so one bad cell
  // anywhere keeps the old line.
  for (size_t i = 0; i < count; ++i) {
    const Tiled* t = cell(i);
    if (t == nullptr) continue;
    any = true;
    if (!Finite(t->position)) {
      pf::Log::Warning(pf::Cat("[MarchLine] cell [", t->pos[0], ",", t->pos[1], "] has no finite position; the line is kept"));
      return;
    }
  }
  if (!any) {
    points.clear();
    return;
  }
  if (!Finite(ownerpos)) {
    pf::Log::Warning("[MarchLine] the owner position is not finite; the line is kept");
    return;
  }
  const pf::Vec3 owner = OnGround(ownerpos);
  if (!type) {
    const Tiled* last = nullptr;
    // any is true here, so the backward scan finds a cell and last is not null below.
    for (size_t i = count; i-- > 0 && last == nullptr;) last = cell(i);
    const pf::Vec3 target = OnGround(last->position);
    const float c = CellsApart(owner, target);
    if (c > kMaxLegCells) {
      pf::Log::Warning(pf::Cat("[MarchLine] the owner is ", c, " cells from its target; the line is kept"));
      return;
    }
    if (c == 0.0f) {
      if (!points.empty()) {
        points.resize(1);
        points[0] = owner;
      } else {
        points.assign({target, owner});
      }
    } else {
      // A distance of 2.5 cells gives n = 3 and four points: the target, 1 and 2 cells along d (i
      // / c = 0.4 and 0.8), and the owner, so the last gap is half a cell. Counting from the
      // target keeps the inner points still while the owner walks straight towards it.
      const size_t n = static_cast<size_t>(std::ceil(c));
      if (points.size() >= n + 1) {
        points.resize(n + 1);
      } else {
        points.clear();
        points.resize(n + 1);
      }
      points[0] = target;
      const pf::Vec3 d = owner - target;
      for (size_t i = 1; i < n; ++i) points[i] = target + d * (static_cast<float>(i) / c);
      points[n] = owner;
    }
  } else {
    // Legs from the owner through each cell; a cell closer than half a cell to the previous
    // point is skipped.
    auto legs = [&](auto&& leg) {
      pf::Vec3 from = owner;
      for (size_t i = 0; i < count; ++i) {
        const Tiled* t = cell(i);
        if (t == nullptr) continue;
        const pf::Vec3 to = OnGround(t->position);
        const float c = CellsApart(from, to);
        // from stays put on a skip, so short hops add up: of cells 0.3 and 0.6 along a straight
        // line, the second one is drawn.
        if (c < 0.5f) continue;
        if (!leg(from, to, c)) return false;
        from = to;
      }
      return true;
    };
    // This first run only measures; appending waits for the second, so a long leg found late
    // cannot leave a half-built line.
    if (!legs([](pf::Vec3, pf::Vec3, float c) { return c <= kMaxLegCells; })) {
      pf::Log::Warning("[MarchLine] a route leg is too long to draw; the line is kept");
      return;
    }
    points.clear();
    legs([&](pf::Vec3 from, pf::Vec3 to, float c) {
      const int n = static_cast<int>(std::ceil(c));
      // Each leg writes both its ends, so a joint appears twice: legs of 2 and 1 cells give three
      // points and then two, five in all.
      points.push_back(from);
      const pf::Vec3 d = to - from;
      for (int j = 1; j < n; ++j) points.push_back(from + d * (static_cast<float>(j) / c));
      points.push_back(to);
      return true;
    });
  }
  color = pf::Color32(colour);
}

void MarchLine::SetPoints(const Line& line, pf::Vec3 ownerpos, const Cells& route, pf::Color colour, bool type) {
  if (!line) return;
  // A missing route counts 0 cells, and Fill then returns without calling the getter, so *route is
  // not dereferenced.
  const size_t count = route ? route->size() : 0;
  Fill(*line, ownerpos, count, [&](size_t i) -> const Tiled* { return (*route)[i]; }, colour, type);
}

void MarchLine::SetPoints(const Line& line, pf::Vec3 ownerpos, const CellRefs& route, pf::Color colour, bool type) {
  if (!line) return;
  const size_t count = route ? route->size() : 0;
  Fill(*line, ownerpos, count, [&](size_t i) -> const Tiled* { return (*route)[i].Get(); }, colour, type);
}

void MarchLine::AutoDawing(const Line& line) {
  if (!line || line->destroyed()) {
    pf::Log::Warning("[MarchLine] AutoDawing of a line that is gone");
    return;
  }
  line->SetActive(true);
  line->SetColor(color);
  line->Draw3DAuto();
}

void MarchLine::Recycle(const Line& line) {
  if (!line || line->destroyed()) {
    pf::Log::Warning("[MarchLine] Recycle of a line that is gone; refused");
    return;
  }
  // A line stored twice could be handed by Spawn to two users at once.
  if (std::find(linePool.begin(), linePool.end(), line) != linePool.end()) {
    pf::Log::Warning("[MarchLine] Recycle of a line already in the pool; refused");
    return;
  }
  line->StopDrawing3DAuto();
  line->SetActive(false);
  linePool.push_back(line);
}

}  // namespace hm
