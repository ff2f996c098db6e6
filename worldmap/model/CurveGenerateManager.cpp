/*
 * Turns a list of road points into a strip mesh. The points are sampled into a smooth curve, the
 * curve is offset to both sides into two mitred edges, and the edge points, taken in left and
 * right pairs, get texture coordinates and triangles. The node overload of BuildMesh prepares the
 * components and passes a new mesh to the mesh overload, which runs these steps. Vertices and both
 * UV sets hold two entries per curve point, and the triangle indices rely on that. Width and
 * sample count are static settings read during the build, so they have to be set before it.
 */
#include "worldmap/model/CurveGenerateManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "worldmap/model/GroundLink.h"

namespace hm {

namespace {

// One NaN or infinite point would spread into the samples of up to four segments, so the builders
// check the whole list first.
bool AllFinite(const std::vector<pf::Vec3>& points) {
  for (const pf::Vec3& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

void WarnNotFinite() { pf::Log::Warning("[CurveGenerateManager] A road point is not finite; no ribbon is built."); }

// Height is left out because a mitre point comes back with y 0, whatever the height of the curve.
float FlatDistance(pf::Vec3 a, pf::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// One edge: the start of the first segment, the mitre of each pair of neighbours (or the later
// segment's start), the end of the last segment.
std::vector<pf::Vec3> Edge(const std::vector<CurveSegment>& segments, const std::vector<pf::Vec3>& curve,
                           float limit) {
  std::vector<pf::Vec3> edge;
  edge.reserve(segments.size() + 1);
  // Needs at least one segment; GetVertices returns earlier when there is none.
  edge.push_back(segments.front().Point1);
  for (size_t i = 1; i < segments.size(); ++i) {
    pf::Vec3 p;
    // Segments i - 1 and i meet at curve[i]. For half-width h and a turn of angle T the mitre lies
    // h / cos(T / 2) away, so the limit of 4h drops the spikes of turns beyond about 151 degrees.
    // Either branch adds one point, which keeps the left and right edges equally long.
    if (CurveGenerateManager::TryCalculateLinesIntersection(segments[i - 1], segments[i], p) &&
        FlatDistance(p, curve[i]) <= limit) {
      edge.push_back(p);
    } else {
      edge.push_back(segments[i].Point1);
    }
  }
  edge.push_back(segments.back().Point2);
  return edge;
}

}  // namespace

std::array<size_t, 4> CurveGenerateManager::ControlPoints(size_t n, size_t i, bool closed) {
  // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: for n = 4,
  // segment 0 gives 3, 0, 1, 2. Open, it gives 0, 0, 1, 2, and the last segment 1, 2, 3, 3.
  if (closed) return {(i + n - 1) % n, i % n, (i + 1) % n, (i + 2) % n};
  const size_t p1 = i;
  const size_t p2 = i + 1 < n ? i + 1 : i;
  return {i == 0 ? p1 : i - 1, p1, p2, i + 2 < n ? i + 2 : p2};
}

// A cubic in t, evaluated from the highest power inwards. It gives p1 at t = 0 and p2 at t = 1, so
// the curve passes through the road points; the slope at p1 is half of p2 - p0.
pf::Vec3 CurveGenerateManager::CatmullRom(pf::Vec3 p0, pf::Vec3 p1, pf::Vec3 p2, pf::Vec3 p3, float t) {
  const pf::Vec3 a = (p2 - p0) * 0.5f;
  const pf::Vec3 b = p2 * 2.0f + p0 - p1 * 2.5f - p3 * 0.5f;
  const pf::Vec3 c = (p3 + p1 * 3.0f - p0 - p2 * 3.0f) * 0.5f;
  return p1 + (a + (b + c * t) * t) * t;
}

std::vector<pf::Vec3> CurveGenerateManager::CalculateCurve(const std::vector<pf::Vec3>& rPoints, bool bCurveClose) {
  std::vector<pf::Vec3> curve;
  const size_t segments = SegmentCount(rPoints.size(), bCurveClose);
  if (segments == 0) return curve;
  // Slightly more than needed, since later segments skip their first sample: 4 open points with 5
  // samples reserve 18 and produce 16.
  curve.reserve(segments * static_cast<size_t>(SampleCount(mSmooth) + 1));
  Sample(
      rPoints.size(), bCurveClose, mSmooth, [&](size_t i) { return rPoints[i]; },
      [&](size_t, pf::Vec3 p) { curve.push_back(p); });
  return curve;
}

std::vector<CurveSegment> CurveGenerateManager::GetSegments(const std::vector<pf::Vec3>& rPoints) {
  std::vector<CurveSegment> segments;
  // Also keeps size() - 1 below from wrapping for an empty list.
  if (rPoints.size() < 2) return segments;
  segments.reserve(rPoints.size() - 1);
  for (size_t i = 1; i < rPoints.size(); ++i) segments.push_back({rPoints[i - 1], rPoints[i]});
  return segments;
}

std::vector<pf::Vec3> CurveGenerateManager::GetVertices(const std::vector<pf::Vec3>& rPoints, float fExpands) {
  std::vector<pf::Vec3> vertices;
  const std::vector<CurveSegment> segments = GetSegments(rPoints);
  if (segments.empty()) return vertices;
  std::vector<CurveSegment> left, right;
  left.reserve(segments.size());
  right.reserve(segments.size());
  for (const CurveSegment& s : segments) {
    const pf::Vec3 d = s.SegmentVector();
    // The segment vector turned a quarter in the ground plane: (0, 0, 2) gives (-2, 0, 0), which
    // fExpands 0.5 scales to (-0.5, 0, 0). A segment too short to have a direction gets no offset,
    // which avoids dividing by zero.
    pf::Vec3 side(-d.z, 0, d.x);
    const float length = std::hypot(side.x, side.z);
    side = length <= kMinSegment ? pf::Vec3::zero() : side * (fExpands / length);
    left.push_back({s.Point1 + side, s.Point2 + side});
    right.push_back({s.Point1 - side, s.Point2 - side});
  }
  const float limit = kMitreLimit * std::abs(fExpands);
  const std::vector<pf::Vec3> l = Edge(left, rPoints, limit);
  const std::vector<pf::Vec3> r = Edge(right, rPoints, limit);
  vertices.reserve(l.size() * 2);
  for (size_t i = 0; i < l.size(); ++i) {
    vertices.push_back(l[i]);
    vertices.push_back(r[i]);
  }
  return vertices;
}

std::vector<pf::Vec3> CurveGenerateManager::GetVerticesUV(const std::vector<pf::Vec3>& rPoints) {
  std::vector<pf::Vec3> uv;
  uv.reserve(rPoints.size() * 2);
  // The first pass finds the full length, the second the share covered: gaps of 1 and 3 give u 0,
  // 0.25 and 1. Both add the same terms in the same order, so a curve with length ends at exactly
  // 1.
  double total = 0;
  for (size_t i = 1; i < rPoints.size(); ++i) total += pf::Vec3::Distance(rPoints[i - 1], rPoints[i]);
  double covered = 0;
  for (size_t i = 0; i < rPoints.size(); ++i) {
    if (i > 0) covered += pf::Vec3::Distance(rPoints[i - 1], rPoints[i]);
    const float u = total > 0 ? static_cast<float>(covered / total) : 0.0f;
    uv.emplace_back(u, 0.0f, 1.0f);
    uv.emplace_back(u, 0.0f, 0.0f);
  }
  return uv;
}

std::vector<pf::Vec2> CurveGenerateManager::GetVerticesUV2(const std::vector<pf::Vec3>& rPoints) {
  std::vector<pf::Vec2> uv2;
  uv2.reserve(rPoints.size() * 2);
  for (const pf::Vec3& p : rPoints) {
    const pf::Vec2 m = GroundLink::MaskUV(p);
    uv2.push_back(m);
    uv2.push_back(m);
  }
  return uv2;
}

bool CurveGenerateManager::TryCalculateLinesIntersection(const CurveSegment& s1, const CurveSegment& s2, pf::Vec3& p,
                                                         float fAngleLimit) {
  const pf::Vec3 d1 = s1.SegmentVector();
  const pf::Vec3 d2 = s2.SegmentVector();
  const double a = static_cast<double>(d1.z) * d2.x - static_cast<double>(d1.x) * d2.z;
  // Guards the divisions below; exactly parallel lines and zero vectors end here.
  if (a == 0) return false;
  const double lengths = static_cast<double>(d1.magnitude()) * d2.magnitude();
  double angle = 0;
  if (lengths >= 1e-15) {
    // Rounding can push the quotient just past 1, where acos gives NaN, and NaN would pass both
    // limit comparisons.
    const double cosine = std::clamp(static_cast<double>(pf::Vec3::Dot(d1, d2)) / lengths, -1.0, 1.0);
    angle = std::acos(cosine) * 180.0 / 3.14159265358979323846;
  }
  if (angle < fAngleLimit || angle > 180.0 - fAngleLimit) return false;
  const pf::Vec3 A = s1.Point1;
  const pf::Vec3 B = s2.Point1;
  // Solves for the crossing of the endless lines, so the point may lie beyond both segments, as it
  // does on the outer side of a bend.
  const double x = (static_cast<double>(d1.x) * d2.x * (B.z - A.z) + static_cast<double>(A.x) * d1.z * d2.x -
                    static_cast<double>(B.x) * d1.x * d2.z) /
                   a;
  const double z = -(static_cast<double>(d1.z) * d2.z * (B.x - A.x) + static_cast<double>(A.z) * d1.x * d2.z -
                     static_cast<double>(B.z) * d1.z * d2.x) /
                   a;
  p = pf::Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z));
  return true;
}

pf::Mesh* CurveGenerateManager::BuildMesh(pf::Mesh* rMesh, const std::vector<pf::Vec3>& rNodeList) {
  if (rMesh == nullptr) return nullptr;
  // Cleared before the checks, so rejected input leaves an empty mesh and not the previous ribbon.
  rMesh->Clear();
  if (rNodeList.size() < 2) return rMesh;
  if (!AllFinite(rNodeList)) {
    WarnNotFinite();
    return rMesh;
  }
  const std::vector<pf::Vec3> curve = CalculateCurve(rNodeList, false);
  std::vector<pf::Vec3> vertices = GetVertices(curve, mWidth * 0.5f);
  const std::vector<pf::Vec3> uv = GetVerticesUV(curve);
  std::vector<pf::Vec2> uv2 = GetVerticesUV2(curve);
  std::vector<uint32_t> triangles;
  // Six indices for each gap between curve points: 3 points give 6 vertices and 6 * 3 - 6 = 12
  // indices.
  triangles.reserve(vertices.size() * 3 - 6);
  for (uint32_t k = 0; k + 1 < curve.size(); ++k) {
    const uint32_t v = 2 * k;
    // v and v + 1 are the left and right points here, v + 2 and v + 3 the next pair. Both
    // triangles turn the same way, so the strip faces one side.
    triangles.insert(triangles.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
  }
  std::vector<pf::Vec2> uv1;
  uv1.reserve(uv.size());
  for (const pf::Vec3& t : uv) uv1.emplace_back(t.x, t.z);
  // Indices of 16 bits cannot address more vertices, so the wider format is chosen before the
  // triangles go in.
  if (vertices.size() > 0xFFFF) rMesh->SetIndexFormat(pf::IndexFormat::UInt32);
  rMesh->SetVertices(std::move(vertices));
  rMesh->SetTriangles(std::move(triangles));
  rMesh->SetUVs(0, std::move(uv1));
  rMesh->SetUVs(1, std::move(uv2));
  rMesh->RecalculateNormals();
  rMesh->RecalculateBounds();
  return rMesh;
}

pf::Node* CurveGenerateManager::BuildMesh(pf::Node* node, const std::vector<pf::Vec3>& rNodeList) {
  if (node == nullptr) return nullptr;
  auto mesh = std::make_shared<pf::Mesh>("RoadMesh");
  pf::MeshFilter* filter = node->GetComponent<pf::MeshFilter>();
  if (filter == nullptr) filter = node->AddComponent<pf::MeshFilter>();
  pf::MeshRenderer* renderer = node->GetComponent<pf::MeshRenderer>();
  if (renderer == nullptr) renderer = node->AddComponent<pf::MeshRenderer>();
  if (rNodeList.size() < 2) return node;
  if (!AllFinite(rNodeList)) {
    WarnNotFinite();
    return node;
  }
  if (pf::Material* material = renderer->material()) {
    // Follows the number of road points given, not of curve samples: 8 points tile the textures
    // twice along the road.
    const pf::Vec2 tiling(static_cast<float>(rNodeList.size()) * 0.25f, 1.0f);
    for (const char* name : kTiledTextures) material->SetTextureScale(name, tiling);
  }
  BuildMesh(mesh.get(), rNodeList);
  filter->SetMesh(std::move(mesh));
  return node;
}

}  // namespace hm
