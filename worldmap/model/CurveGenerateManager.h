#pragma once
// The road ribbon generator: a strip mesh along a uniform Catmull-Rom curve through a list of
// points, with mitred edges, u along the curve length and the second UV set over the ground
// mask. The settings are set by each map load.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"
#include "worldmap/model/CurveSegment.h"

namespace pf {
class Mesh;
class Node;
}  // namespace pf

namespace hm {

class CurveGenerateManager {
 public:
  static inline int mSmooth = 1;         // curve samples per segment
  static inline float mWidth = 1.0f;     // full ribbon width
  static inline float mUVTiling = 20.0f;

  // Angle in degrees within which neighbouring edge segments count as parallel.
  static constexpr float kAngleLimit = 0.1f;
  // Side vectors of segments this short or shorter are zero.
  static constexpr float kMinSegment = 1e-5f;
  // A mitre point farther than this many half-widths from its curve point is not used.
  static constexpr float kMitreLimit = 4.0f;
  // Texture properties whose tiling follows the number of points.
  static constexpr std::array<const char*, 4> kTiledTextures = {"_MainTex5", "_MainTex3", "_MainTex", "_Normal"};

  static void SetCurveData(int nSmooth, float fWidth, float fUVTiling) {
    mSmooth = nSmooth;
    mWidth = fWidth;
    mUVTiling = fUVTiling;
  }

  // Gives the node a mesh filter and a mesh renderer when it has none and builds the ribbon
  // into a new mesh "RoadMesh" assigned to the filter; fewer than two points, or a point that
  // is not finite (with a warning), leave the filter's mesh as it was. Returns node.
  static pf::Node* BuildMesh(pf::Node* node, const std::vector<pf::Vec3>& rNodeList);
  // Clears the mesh and fills it with the ribbon (nothing for fewer than two points or a point
  // that is not finite, with a warning). Returns rMesh.
  static pf::Mesh* BuildMesh(pf::Mesh* rMesh, const std::vector<pf::Vec3>& rNodeList);

  // The sampled curve: (n - 1) * s + 1 points open, n * s + 1 closed, s = mSmooth (below 1
  // counts as 1); empty without a segment.
  static std::vector<pf::Vec3> CalculateCurve(const std::vector<pf::Vec3>& rPoints, bool bCurveClose);
  static std::vector<CurveSegment> GetSegments(const std::vector<pf::Vec3>& rPoints);
  // Left and right edge points interleaved, two per curve point, fExpands to each side.
  static std::vector<pf::Vec3> GetVertices(const std::vector<pf::Vec3>& rPoints, float fExpands);
  // (u, 0, v) per vertex: u the share of the curve length covered (0 throughout for a curve
  // of no length), v 1 on the left edge and 0 on the right.
  static std::vector<pf::Vec3> GetVerticesUV(const std::vector<pf::Vec3>& rPoints);
  // The ground-mask coordinates of each curve point, once per vertex.
  static std::vector<pf::Vec2> GetVerticesUV2(const std::vector<pf::Vec3>& rPoints);
  // The crossing of the two segments' lines in the ground plane (y 0); false when they are
  // parallel or within fAngleLimit degrees of parallel or of opposite.
  static bool TryCalculateLinesIntersection(const CurveSegment& s1, const CurveSegment& s2, pf::Vec3& p,
                                            float fAngleLimit = kAngleLimit);

  // --- the curve rule, shared with other curves ------------------------------------------
  // Samples per segment: smooth, at least 1.
  static int SampleCount(int smooth) { return smooth < 1 ? 1 : smooth; }
  // Segments of n points: n - 1 open, n closed.
  static size_t SegmentCount(size_t n, bool closed) { return closed ? n : (n == 0 ? 0 : n - 1); }
  // Indices of the control points p0, p1, p2, p3 of segment i: the ends repeat when open,
  // wrap when closed.
  static std::array<size_t, 4> ControlPoints(size_t n, size_t i, bool closed);
  // The uniform Catmull-Rom point at t of the segment from p1 to p2.
  static pf::Vec3 CatmullRom(pf::Vec3 p0, pf::Vec3 p1, pf::Vec3 p2, pf::Vec3 p3, float t);
  // Calls emit(segment, point) for each sample of each segment, each joint once.
  template <typename At, typename Emit>
  static void Sample(size_t n, bool closed, int smooth, At at, Emit emit) {
    const size_t segments = SegmentCount(n, closed);
    const int m = SampleCount(smooth);
    const float step = 1.0f / static_cast<float>(m);
    for (size_t i = 0; i < segments; ++i) {
      const std::array<size_t, 4> c = ControlPoints(n, i, closed);
      float t = 0;
      for (int k = 0; k <= m; ++k, t += step) {
        if (k == 0 && i > 0) continue;
        emit(i, CatmullRom(at(c[0]), at(c[1]), at(c[2]), at(c[3]), t));
      }
    }
  }
};

}  // namespace hm
