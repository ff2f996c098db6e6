#pragma once
// The mesh a graphic fills when it is rebuilt: vertices (position in the rectangle's local
// space, colour, first UV set) and triangles as index triples. Tests read it back.
#include <vector>

#include "platform/core/Math.h"

namespace pf {

struct UIVertex {
  Vec3 position;
  Color32 color;
  Vec2 uv0;
};

class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(Vec3 position, Color32 color, Vec2 uv0 = {}) { vertices_.push_back({position, color, uv0}); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  // Indices outside the vertices added so far are refused.
  void AddTriangle(int a, int b, int c) {
    const int n = currentVertCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
    indices_.insert(indices_.end(), {a, b, c});
  }
  const UIVertex& vertex(int i) const { return vertices_.at(static_cast<size_t>(i)); }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace pf
