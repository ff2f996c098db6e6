/*
 * Converts rectangles and points between nodes, their parents and cameras, keeping no state of its
 * own. GetWorldRect supplies the rectangles for the fitting and anchoring functions, while the
 * camera functions carry points across as viewport coordinates.
 */
#include "ui/widgets/RectTransformExtraUtility.h"

#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Camera.h"

namespace hm {

pf::Rect RectTransformExtraUtility::GetWorldRect(const pf::RectTransform* source) {
  if (!source) return {};
  const auto c = source->GetWorldCorners();
  return pf::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

void RectTransformExtraUtility::SetWorldRect(pf::RectTransform* source, pf::Rect rect) {
  if (!source) return;
  const pf::Vec3 v = source->localToWorldMatrix().MultiplyVector({rect.x, rect.y, 0});
  // The pivot's share of the size: a pivot of 0.5 and a width of 100 give 50.
  const pf::Vec2 offset = pf::Vec2::Scale(source->pivot(), rect.size());
  source->SetPosition({v.x + offset.x, v.y + offset.y, 0});
  source->SetSizeWithCurrentAnchors(pf::RectTransform::Axis::Horizontal, rect.width);
  source->SetSizeWithCurrentAnchors(pf::RectTransform::Axis::Vertical, rect.height);
}

pf::Rect RectTransformExtraUtility::GetSuitableRect(pf::Rect source, pf::Rect limit) {
  // Moves by one whole size at most, testing the maximum side first. With a limit of 0 to 100, a
  // source from 90 to 120 moves by -30 to 60 to 90.
  auto shift = [](float min, float max, float size, float limitMin, float limitMax) {
    if (max > limitMax) return -size;
    if (min < limitMin) return size;
    return 0.0f;
  };
  source.x += shift(source.xMin(), source.xMax(), source.width, limit.xMin(), limit.xMax());
  source.y += shift(source.yMin(), source.yMax(), source.height, limit.yMin(), limit.yMax());
  return source;
}

pf::Rect RectTransformExtraUtility::GetSuitableRect(const pf::RectTransform* source, const pf::RectTransform* limit) {
  return GetSuitableRect(GetWorldRect(source), GetWorldRect(limit));
}

void RectTransformExtraUtility::GetAnchoredRatio(pf::Rect source, pf::Rect limit, pf::Vec2& min, pf::Vec2& max) {
  // With a limit from 100 to 300, a source from 150 to 250 gives 0.25 and 0.75. Parts outside the
  // limit give values below 0 or above 1. The limit needs a width and height other than zero.
  min = {(source.xMin() - limit.xMin()) / limit.width, (source.yMin() - limit.yMin()) / limit.height};
  max = {(source.xMax() - limit.xMin()) / limit.width, (source.yMax() - limit.yMin()) / limit.height};
}

void RectTransformExtraUtility::Convert2Anchord(pf::RectTransform* source) {
  if (!source || !source->node()) return;
  pf::Node* parentNode = source->node()->parent();
  auto* parent = parentNode ? dynamic_cast<pf::RectTransform*>(parentNode->transform()) : nullptr;
  if (!parent) return;
  // These are squared lengths, so 1e-10 stands for a length of 0.00001. The check comes first
  // because GetAnchoredRatio divides by the parent's size.
  if (parent->localScale().sqrMagnitude() < 1e-10f || parent->rect().size().sqrMagnitude() < 1e-10f) {
    pf::Log::Error(pf::Cat("节点转换失败 ", source->node()->name()));
    return;
  }
  pf::Vec2 min, max;
  GetAnchoredRatio(GetWorldRect(source), GetWorldRect(parent), min, max);
  source->SetAnchors(min, max);
  // With the anchors on the node's own corners, zero position and size delta keep it over the same
  // area, which then follows the parent's size.
  source->SetAnchoredPosition({0, 0});
  source->SetSizeDelta({0, 0});
}

pf::Vec2 RectTransformExtraUtility::ConverCoordinates(const pf::Camera* observer3D, const pf::RectTransform* root,
                                                      pf::Vec3 worldPoint, bool convertToLocal) {
  if (!observer3D || !root) return {};
  const pf::Vec3 v = observer3D->WorldToViewportPoint(worldPoint);
  const auto c = root->GetWorldCorners();
  // Interpolates between the bottom left and top right corners: with x from -400 to 400, a
  // viewport x of 0.75 lands at 200.
  const pf::Vec3 p{c[0].x + v.x * (c[2].x - c[0].x), c[0].y + v.y * (c[2].y - c[0].y), c[0].z + v.z * (c[2].z - c[0].z)};
  if (!convertToLocal) return {p.x, p.y};
  const pf::Vec3 local = root->InverseTransformPoint(p);
  return {local.x, local.y};
}

pf::Vec2 RectTransformExtraUtility::ConverCoordinatesByCamera(const pf::Camera* a_Camera, const pf::Camera* b_Camera,
                                                              pf::Vec3 a_WorldPoint,
                                                              const pf::RectTransform* convertToLocal) {
  pf::Vec3 p = a_WorldPoint;
  // With one camera missing, or the same one twice, the point stays as given.
  if (a_Camera && b_Camera && a_Camera != b_Camera) p = b_Camera->ViewportToWorldPoint(a_Camera->WorldToViewportPoint(p));
  if (!convertToLocal) return {p.x, p.y};
  const pf::Vec3 local = convertToLocal->InverseTransformPoint(p);
  return {local.x, local.y};
}

}  // namespace hm
