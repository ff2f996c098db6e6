#pragma once
// A line through 3D points, drawn as flat quads: four vertices per segment (two at each end,
// half the width to either side of the segment, across the world's up axis), so joins are not
// filled. Continuous lines join each point to the next; discrete lines draw points 0-1, 2-3...
//
// The line is coloured as a whole (SetColor) or per vertex (four per segment). A two-tone split
// (SetMidleColor) gives vertices 0..m_midle the middle colour; every later whole-line colouring,
// and the vertices of points added later, keep it. Its drawing
// object is a node in the active scene; the line is destroyed with it (or by Destroy). Draw()
// rebuilds the vertex list once; Draw3DAuto() has the LineManager rebuild it once every frame,
// after the frame's updates, until StopDrawing3DAuto(). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {

class Node;
class Texture;

enum class LineType { Continuous, Discrete };
enum class Joins { None, Fill, Weld };

class Line3D : public std::enable_shared_from_this<Line3D> {
 public:
  static std::shared_ptr<Line3D> Create(std::string name, std::vector<Vec3> points, float width,
                                        LineType lineType = LineType::Continuous, Joins joins = Joins::None);
  ~Line3D();
  Line3D(const Line3D&) = delete;
  Line3D& operator=(const Line3D&) = delete;

  const std::string& name() const { return name_; }
  // The points; changing their number resizes the vertex colours (new ones take color()).
  std::vector<Vec3> points3;
  float lineWidth = 1.0f;
  LineType lineType() const { return lineType_; }
  Joins joins() const { return joins_; }
  std::shared_ptr<Texture> texture;

  int segmentCount() const;

  Color32 color() const { return color_; }
  // The line's colour, and every vertex colour (under the two-tone split).
  void SetColor(Color32 c);
  // The two-tone split: m_midle = midle x 8, m_midlecolor = colour at alpha 50, the line's
  // colour = colour; vertex i gets m_midlecolor when i <= m_midle, else the colour. A negative
  // midle removes the split.
  void SetMidleColor(Color32 colour, int midle);
  // The split vertex index (-1: no split) and the middle colour.
  int m_midle = -1;
  Color32 m_midlecolor = Color32(255, 255, 255, 50);
  // Four per segment, in segment order (resized to the current points first).
  std::vector<Color32>& vertexColors();
  // Exactly four per segment, else logged and refused.
  bool SetVertexColors(std::vector<Color32> colors);

  bool active() const { return active_; }
  void SetActive(bool active);

  // Rebuilds the vertex list from the points now.
  void Draw();
  void Draw3DAuto();
  void StopDrawing3DAuto();
  bool isAutoDrawing() const { return autoDraw_; }
  const std::vector<Vec3>& vertices() const { return vertices_; }
  // How many times the vertex list was rebuilt.
  int rebuildCount() const { return rebuildCount_; }

  Node* drawingObject() const;
  // Destroyed by Destroy, or its drawing object is gone (with its scene).
  bool destroyed() const;
  // Destroys the drawing object and stops drawing; the caller's pointer is reset.
  static void Destroy(std::shared_ptr<Line3D>& line);

 private:
  Line3D(std::string name, std::vector<Vec3> points, float width, LineType type, Joins joins);
  void FitColors();

  std::string name_;
  LineType lineType_;
  Joins joins_;
  Color32 color_ = Color32(255, 255, 255, 255);
  std::vector<Color32> colors_;
  std::vector<Vec3> vertices_;
  Ref<Node> node_;
  bool hadNode_ = false;
  bool destroyed_ = false;
  bool active_ = true;
  bool autoDraw_ = false;
  int rebuildCount_ = 0;
};

}  // namespace pf
