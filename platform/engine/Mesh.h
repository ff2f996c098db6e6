#pragma once
// Mesh data: vertices, triangles (indices into the vertices, three per triangle), two UV sets,
// vertex colours and normals, with bounds. Attribute lists are empty or one entry per vertex.
// Setters that would leave the mesh inconsistent (an index past the vertex list, a list of the
// wrong length, a triangle list not a multiple of 3, an index above 65535 in the 16-bit index
// format) log one line and keep the old data.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pf {

enum class IndexFormat { UInt16, UInt32 };

class Mesh : public Object {
 public:
  explicit Mesh(std::string name = {}) : Object(std::move(name)) {}
  // A copy with its own data, same name.
  Mesh(const Mesh& other) = default;

  // Reads {"name", "vertices": [[x,y,z]..], "triangles": [..], "uv", "uv2", "colors",
  // "normals", "indexFormat": "UInt16"|"UInt32", "dynamic"}; false (logged) on a bad shape.
  // Normals are recomputed when the document has none.
  bool ReadJson(const nlohmann::json& doc, std::string_view source);

  IndexFormat indexFormat() const { return indexFormat_; }
  // Refused (logged) when a triangle index does not fit the new format.
  bool SetIndexFormat(IndexFormat format);

  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vec3>& vertices() const { return vertices_; }
  // Refused when the triangles refer past the new list; attribute lists of another length are
  // dropped, as the new vertices no longer match them.
  bool SetVertices(std::vector<Vec3> vertices);
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  // Also recomputes the bounds.
  bool SetTriangles(std::vector<uint32_t> triangles);
  bool SetTriangles(std::span<const int> triangles);
  // channel 0 is uv, 1 is uv2.
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Vec2>& uv2() const { return uv2_; }
  bool SetUVs(int channel, std::vector<Vec2> uvs);
  const std::vector<Color>& colors() const { return colors_; }
  bool SetColors(std::vector<Color> colors);
  const std::vector<Vec3>& normals() const { return normals_; }
  bool SetNormals(std::vector<Vec3> normals);

  // Area-weighted normals of the triangles around each vertex; a vertex of no triangle (or of
  // degenerate ones only) gets up (0, 1, 0).
  void RecalculateNormals();
  // The box around every vertex (empty box at the origin without vertices).
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // For meshes rebuilt often.
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  // Empties every list and the bounds; the index format and dynamic flag stay.
  void Clear();
  // How many times the geometry was set (vertices or triangles), for tests.
  int changeCount() const { return changeCount_; }

  // Instance id of the filter that made this copy for its own use; 0 for shared meshes.
  int instanceOwner = 0;

 private:
  bool CheckLength(size_t n, const char* what) const;

  std::vector<Vec3> vertices_;
  std::vector<uint32_t> triangles_;
  std::vector<Vec2> uv_, uv2_;
  std::vector<Color> colors_;
  std::vector<Vec3> normals_;
  Bounds bounds_;
  IndexFormat indexFormat_ = IndexFormat::UInt16;
  bool dynamic_ = false;
  int changeCount_ = 0;
};

}  // namespace pf
