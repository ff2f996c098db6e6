#pragma once
// Rectangle conversions between nodes, anchors and cameras. Rectangles are world-space
// (x-minimum, y-minimum, width, height).
#include "platform/core/Math.h"

namespace pf {
class Camera;
class RectTransform;
}  // namespace pf

namespace hm {

class RectTransformExtraUtility {
 public:
  // From world corner 0 (bottom left) to world corner 2 (top right).
  static pf::Rect GetWorldRect(const pf::RectTransform* source);
  static void SetWorldRect(pf::RectTransform* source, pf::Rect rect);
  // The source moved by its own size to the other side where it sticks out of limit (right
  // before left, top before bottom).
  static pf::Rect GetSuitableRect(pf::Rect source, pf::Rect limit);
  static pf::Rect GetSuitableRect(const pf::RectTransform* source, const pf::RectTransform* limit);
  // The source's corners as fractions of limit.
  static void GetAnchoredRatio(pf::Rect source, pf::Rect limit, pf::Vec2& min, pf::Vec2& max);
  // Anchors over the node's current area in its parent; logs "节点转换失败 <node>" under a
  // parent of zero scale or size.
  static void Convert2Anchord(pf::RectTransform* source);
  // A world point seen by observer3D, placed at the same viewport spot on root (root's local
  // point when convertToLocal).
  static pf::Vec2 ConverCoordinates(const pf::Camera* observer3D, const pf::RectTransform* root, pf::Vec3 worldPoint,
                                    bool convertToLocal);
  // A world point of a_Camera carried to b_Camera through the viewport when they differ; the
  // local point in convertToLocal when one is given.
  static pf::Vec2 ConverCoordinatesByCamera(const pf::Camera* a_Camera, const pf::Camera* b_Camera,
                                            pf::Vec3 a_WorldPoint, const pf::RectTransform* convertToLocal);
};

}  // namespace hm
