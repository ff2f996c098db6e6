/*
 * Holds mesh data and keeps its lists consistent: triangle indices point at existing vertices, and
 * per-vertex lists are either empty or as long as the vertex list. Setters check their input first
 * and refuse it whole, with a log line, leaving the mesh as it was. Because the checks compare
 * against the current vertices, fill a mesh with vertices first, then triangles and the other
 * lists. ReadJson follows that order on a temporary mesh.
 */
#include "platform/engine/Mesh.h"

#include <algorithm>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

constexpr uint32_t kMax16 = 65535;

// Gives 0 for an empty list, the same as for a list of zeros, so callers comparing it with the
// vertex count must test for emptiness themselves.
uint32_t MaxIndex(const std::vector<uint32_t>& t) { return t.empty() ? 0 : *std::max_element(t.begin(), t.end()); }

}  // namespace

// An empty list passes because it means the mesh has no such data; this is also how a caller
// removes it.
bool Mesh::CheckLength(size_t n, const char* what) const {
  if (n == 0 || n == vertices_.size()) return true;
  Log::Error(Cat("[Mesh] ", what, " of mesh '", name(), "' has ", n, " entries for ", vertices_.size(), " vertices."));
  return false;
}

bool Mesh::SetIndexFormat(IndexFormat format) {
  if (format == IndexFormat::UInt16 && MaxIndex(triangles_) > kMax16) {
    Log::Error(Cat("[Mesh] Mesh '", name(), "' has indices above 65535; it keeps 32-bit indices."));
    return false;
  }
  indexFormat_ = format;
  return true;
}

// Cannot cut off vertices still in use: with a top index of 3, a list of 3 vertices is refused.
// Set empty triangles or call Clear first. Other per-vertex lists survive if the count is
// unchanged and are dropped otherwise. The bounds are not updated here; SetTriangles and
// RecalculateBounds do that.
bool Mesh::SetVertices(std::vector<Vec3> vertices) {
  if (!triangles_.empty() && MaxIndex(triangles_) >= vertices.size()) {
    Log::Error(Cat("[Mesh] Mesh '", name(), "' keeps its ", vertices_.size(), " vertices: its triangles refer to vertex ",
                   MaxIndex(triangles_), "."));
    return false;
  }
  vertices_ = std::move(vertices);
  const size_t n = vertices_.size();
  for (auto* list : {&uv_, &uv2_})
    if (list->size() != n) list->clear();
  if (colors_.size() != n) colors_.clear();
  if (normals_.size() != n) normals_.clear();
  ++changeCount_;
  return true;
}

bool Mesh::SetTriangles(std::vector<uint32_t> triangles) {
  if (triangles.size() % 3 != 0) {
    Log::Error(Cat("[Mesh] Triangles of mesh '", name(), "' refused: ", triangles.size(), " indices is not a multiple of 3."));
    return false;
  }
  const uint32_t top = MaxIndex(triangles);
  if (!triangles.empty() && top >= vertices_.size()) {
    Log::Error(Cat("[Mesh] Triangles of mesh '", name(), "' refused: index ", top, " is past its ", vertices_.size(),
                   " vertices."));
    return false;
  }
  if (indexFormat_ == IndexFormat::UInt16 && top > kMax16) {
    Log::Error(Cat("[Mesh] Triangles of mesh '", name(), "' refused: index ", top, " needs the 32-bit index format."));
    return false;
  }
  triangles_ = std::move(triangles);
  RecalculateBounds();
  ++changeCount_;
  return true;
}

bool Mesh::SetTriangles(std::span<const int> triangles) {
  std::vector<uint32_t> t;
  t.reserve(triangles.size());
  for (int i : triangles) {
    // The cast below would turn -1 into 4294967295, so negative values are caught while the sign
    // is still there.
    if (i < 0) {
      Log::Error(Cat("[Mesh] Triangles of mesh '", name(), "' refused: negative index ", i, "."));
      return false;
    }
    t.push_back(static_cast<uint32_t>(i));
  }
  return SetTriangles(std::move(t));
}

bool Mesh::SetUVs(int channel, std::vector<Vec2> uvs) {
  if (channel != 0 && channel != 1) {
    Log::Error(Cat("[Mesh] Mesh '", name(), "' has UV channels 0 and 1, not ", channel, "."));
    return false;
  }
  if (!CheckLength(uvs.size(), channel == 0 ? "uv" : "uv2")) return false;
  (channel == 0 ? uv_ : uv2_) = std::move(uvs);
  return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
  if (!CheckLength(colors.size(), "colors")) return false;
  colors_ = std::move(colors);
  return true;
}

bool Mesh::SetNormals(std::vector<Vec3> normals) {
  if (!CheckLength(normals.size(), "normals")) return false;
  normals_ = std::move(normals);
  return true;
}

// Sums the face normals at each corner and then normalizes, which smooths across shared vertices
// and replaces any normals set before.
void Mesh::RecalculateNormals() {
  std::vector<Vec3> sum(vertices_.size());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const Vec3 a = vertices_[triangles_[i]], b = vertices_[triangles_[i + 1]], c = vertices_[triangles_[i + 2]];
    // Length is twice the triangle's area, so larger faces weigh more.
    const Vec3 n = Vec3::Cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) sum[triangles_[i + k]] += n;
  }
  for (Vec3& n : sum) {
    const Vec3 u = n.normalized();
    // A vertex without triangles, or with only zero-area ones, has a zero sum and no direction, so
    // it gets the up vector.
    n = u.sqrMagnitude() > 0.0f ? u : Vec3::up();
  }
  normals_ = std::move(sum);
}

// Covers all vertices, including those no triangle uses.
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vec3 mn = vertices_[0], mx = vertices_[0];
  for (const Vec3& v : vertices_) {
    mn = Vec3::Min(mn, v);
    mx = Vec3::Max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

// The name, index format and dynamic flag stay.
void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  uv2_.clear();
  colors_.clear();
  normals_.clear();
  bounds_ = Bounds();
  ++changeCount_;
}

// Everything is read into the temporary m, so a failure at any point leaves this mesh unchanged.
bool Mesh::ReadJson(const nlohmann::json& doc, std::string_view source) {
  auto bad = [&](const char* what) {
    Log::Warning(Cat("[Mesh] Bad ", what, " of mesh in ", source));
    return false;
  };
  if (!doc.is_object()) return bad("document");
  Mesh m(name());
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) return bad("name");
    m.SetName(it->get<std::string>());
  }
  // Must come before the triangles, because SetTriangles checks indices against the format.
  // Without the key, a new mesh's default applies, not this mesh's current format.
  if (auto it = doc.find("indexFormat"); it != doc.end()) {
    if (*it == "UInt32") m.indexFormat_ = IndexFormat::UInt32;
    else if (*it != "UInt16") return bad("indexFormat");
  }
  if (auto it = doc.find("dynamic"); it != doc.end() && !ComponentFields::Read(*it, m.dynamic_)) return bad("dynamic");
  std::vector<Vec3> vertices;
  if (auto it = doc.find("vertices"); it != doc.end() && !ComponentFields::Read(*it, vertices)) return bad("vertices");
  if (!m.SetVertices(std::move(vertices))) return false;
  if (auto it = doc.find("triangles"); it != doc.end()) {
    // Read as 64-bit so that negative or too large indices can be seen and refused before
    // narrowing to 32 bits.
    std::vector<int64_t> t;
    if (!ComponentFields::Read(*it, t)) return bad("triangles");
    std::vector<uint32_t> u;
    for (int64_t i : t) {
      if (i < 0 || i > UINT32_MAX) return bad("triangles");
      u.push_back(static_cast<uint32_t>(i));
    }
    if (!m.SetTriangles(std::move(u))) return false;
  }
  for (const auto& [key, channel] : {std::pair<const char*, int>{"uv", 0}, {"uv2", 1}}) {
    if (auto it = doc.find(key); it != doc.end()) {
      std::vector<Vec2> uv;
      if (!ComponentFields::Read(*it, uv) || !m.SetUVs(channel, std::move(uv))) return bad(key);
    }
  }
  if (auto it = doc.find("colors"); it != doc.end()) {
    std::vector<Color> c;
    if (!ComponentFields::Read(*it, c) || !m.SetColors(std::move(c))) return bad("colors");
  }
  if (auto it = doc.find("normals"); it != doc.end()) {
    std::vector<Vec3> n;
    if (!ComponentFields::Read(*it, n) || !m.SetNormals(std::move(n))) return bad("normals");
  } else {
    // Normals are computed only if the key is missing; an empty "normals" list leaves the mesh
    // without any.
    m.RecalculateNormals();
  }
  // SetTriangles already did this, but a document without triangles never reaches it.
  m.RecalculateBounds();
  SetName(m.name());
  vertices_ = std::move(m.vertices_);
  triangles_ = std::move(m.triangles_);
  uv_ = std::move(m.uv_);
  uv2_ = std::move(m.uv2_);
  colors_ = std::move(m.colors_);
  normals_ = std::move(m.normals_);
  bounds_ = m.bounds_;
  indexFormat_ = m.indexFormat_;
  dynamic_ = m.dynamic_;
  // Counts on from this mesh's own number instead of taking m's, so the value differs from the one
  // before the read.
  ++changeCount_;
  return true;
}

}  // namespace pf
