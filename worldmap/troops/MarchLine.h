#pragma once
// The route lines the world map draws on the ground: a pool of line objects and the turning of a
// list of cells into evenly spaced line points just above the ground.
//
// A line is used in this order: Spawn, SetMidleColor, the route texture (LineManager's
// m_textures: 0 for the straight line to a target, 1 for a whole route), SetPoints, then
// AutoDawing unless it already redraws itself; Recycle gives it back and the caller forgets
// it. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {
class Line3D;
}

namespace hm {

class Tiled;

class MarchLine {
 public:
  using Line = std::shared_ptr<pf::Line3D>;
  // Cells as the map's route expansion gives them.
  using Cells = std::optional<std::vector<Tiled*>>;
  // Cells as a troop's route holds them; a cell that is gone is skipped.
  using CellRefs = std::optional<std::vector<pf::Ref<Tiled>>>;

  static constexpr float kHeight = 0.15f;

  // Created on first use; lives for the process.
  static MarchLine& Instance();
  // Three lines in the pool.
  MarchLine();

  // A pooled line whose drawing object still exists (popped lines whose object is gone are
  // dropped), else a new line: "3DLine", no points, width LineWidth, continuous without joins,
  // coloured color.
  Line Spawn();
  // The line's points from ownerpos and the route: type false, the straight line from the last
  // cell to the owner, a point every MapGridSize units (rebuilt in place when the count does not
  // grow); type true, the whole route from the owner through every cell. Then color = colour.
  // A missing or empty route (or one whose cells are all gone) clears the points and keeps
  // color; a non-finite owner or cell position leaves the line unchanged with a warning.
  void SetPoints(const Line& line, pf::Vec3 ownerpos, const Cells& route, pf::Color colour, bool type);
  void SetPoints(const Line& line, pf::Vec3 ownerpos, const CellRefs& route, pf::Color colour, bool type);
  // Active, coloured with color (under its two-tone split), redrawn every frame.
  void AutoDawing(const Line& line);
  // Redraw stopped, inactive, back in the pool. A line already in the pool, a destroyed line or
  // none is refused with a warning.
  void Recycle(const Line& line);

  std::vector<Line> linePool;
  float LineWidth;
  pf::Color32 color = pf::Color32(0, 255, 0, 255);

 private:
  Line Make();
  template <class Get>
  void Fill(pf::Line3D& line, pf::Vec3 ownerpos, size_t count, Get cell, pf::Color colour, bool type);
};

}  // namespace hm
