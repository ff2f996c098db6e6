/*
 * Builds a line's quad vertices and colours from its public point list. Nothing reacts when
 * points3 changes: the segment count is worked out at each call, and the colours are refitted when
 * they are next read or Draw runs. Node and line are tied both ways, since the destructor destroys
 * the node and a lost node makes the line count as destroyed. Drawing every frame is left to
 * LineManager, which calls back into Draw.
 */
#include "platform/lines/Line3D.h"

#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/lines/LineManager.h"

namespace pf {

Line3D::Line3D(std::string name, std::vector<Vec3> points, float width, LineType type, Joins joins)
    : points3(std::move(points)), lineWidth(width), name_(std::move(name)), lineType_(type), joins_(joins) {}

std::shared_ptr<Line3D> Line3D::Create(std::string name, std::vector<Vec3> points, float width, LineType lineType,
                                       Joins joins) {
  std::shared_ptr<Line3D> line(new Line3D(std::move(name), std::move(points), width, lineType, joins));
  if (World::Current()) {
    if (Node* n = Node::Create(line->name_)) {
      line->node_ = Ref<Node>(n);
      line->hadNode_ = true;
    }
  }
  return line;
}

Line3D::~Line3D() {
  if (Node* n = node_.Get()) pf::Destroy(n);
}

int Line3D::segmentCount() const {
  const int n = static_cast<int>(points3.size());
  if (lineType_ == LineType::Discrete) return n / 2;
  return n > 1 ? n - 1 : 0;
}

// Touches only the entries that resize adds, so colours set per vertex survive added points. With
// m_midle 8, growing from 8 to 16 entries gives index 8 the middle colour and 9 to 15 color_.
void Line3D::FitColors() {
  const size_t want = size_t(segmentCount()) * 4;
  const size_t had = colors_.size();
  colors_.resize(want, color_);
  // The signed cast matters: compared as unsigned, an m_midle of -1 would become huge and tint
  // every new vertex.
  for (size_t i = had; i < want && static_cast<int64_t>(i) <= m_midle; ++i) colors_[i] = m_midlecolor;
}

void Line3D::SetColor(Color32 c) {
  color_ = c;
  // FitColors leaves existing entries alone, so they must go first for the new colour to reach
  // them.
  colors_.clear();
  FitColors();
}

void Line3D::SetMidleColor(Color32 colour, int midle) {
  // Saturates where midle * 8 would overflow int; the split then covers the whole line.
  m_midle = midle < 0 ? -1 : (midle > std::numeric_limits<int>::max() / 8 ? std::numeric_limits<int>::max() : midle * 8);
  m_midlecolor = Color32(colour.r, colour.g, colour.b, 50);
  SetColor(colour);
}

std::vector<Color32>& Line3D::vertexColors() {
  FitColors();
  return colors_;
}

bool Line3D::SetVertexColors(std::vector<Color32> colors) {
  if (colors.size() != size_t(segmentCount()) * 4) {
    Log::Error(Cat("[Line3D] Line '", name_, "' takes ", segmentCount() * 4, " vertex colours, not ", colors.size(), "."));
    return false;
  }
  colors_ = std::move(colors);
  return true;
}

void Line3D::SetActive(bool active) {
  active_ = active;
  if (Node* n = node_.Get()) n->SetActive(active);
}

void Line3D::Draw() {
  vertices_.clear();
  const int segments = segmentCount();
  vertices_.reserve(size_t(segments) * 4);
  for (int s = 0; s < segments; ++s) {
    const int i = lineType_ == LineType::Discrete ? s * 2 : s;
    const Vec3 a = points3[i], b = points3[i + 1];
    const Vec3 d = b - a;
    Vec3 side = Vec3::Cross(Vec3::up(), d).normalized();
    // A vertical segment is parallel to up, so the cross product is zero and the quad would have
    // no width. A zero-length segment keeps the zero side.
    if (side.sqrMagnitude() == 0.0f && d.sqrMagnitude() > 0.0f) side = Vec3::right();
    side *= lineWidth * 0.5f;
    vertices_.insert(vertices_.end(), {a - side, a + side, b - side, b + side});
  }
  FitColors();
  ++rebuildCount_;
}

void Line3D::Draw3DAuto() {
  if (destroyed()) return;
  autoDraw_ = true;
  LineManager::Instance().StartAuto(shared_from_this());
}

void Line3D::StopDrawing3DAuto() {
  autoDraw_ = false;
  LineManager::Instance().StopAuto(this);
}

Node* Line3D::drawingObject() const { return node_.Get(); }

// hadNode_ keeps a line created without a current world, which never had a node, from counting as
// destroyed.
bool Line3D::destroyed() const { return destroyed_ || (hadNode_ && !node_.Get()); }

void Line3D::Destroy(std::shared_ptr<Line3D>& line) {
  if (!line) return;
  line->StopDrawing3DAuto();
  if (Node* n = line->node_.Get()) pf::Destroy(n);
  line->node_.Reset();
  line->destroyed_ = true;
  line.reset();
}

}  // namespace pf
