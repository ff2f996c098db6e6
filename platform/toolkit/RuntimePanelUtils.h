#pragma once
// Panel coordinate helpers: RuntimePanelUtils maps screen and world points into a panel;
// ElementExtensions maps points between elements (panel space is the "world" of elements).
#include "platform/core/Math.h"

namespace pf {
class Camera;
}

namespace pf::tk {

class IPanel;
class VisualElement;

class RuntimePanelUtils {
 public:
  // Screen pixels (origin bottom left) to the panel's units (origin top left).
  static Vec2 ScreenToPanel(const IPanel* panel, Vec2 screenPosition);
  // A world point seen by camera, to the panel.
  static Vec2 CameraTransformWorldToPanel(const IPanel* panel, Vec3 worldPosition, const Camera& camera);
  static Rect CameraTransformWorldToPanelRect(const IPanel* panel, Vec3 worldPosition, Vec2 worldSize,
                                              const Camera& camera);
};

class ElementExtensions {
 public:
  static Vec2 WorldToLocal(const VisualElement& e, Vec2 panelPoint);
  static Vec2 LocalToWorld(const VisualElement& e, Vec2 localPoint);
  static Rect WorldToLocal(const VisualElement& e, Rect panelRect);
  static Rect LocalToWorld(const VisualElement& e, Rect localRect);
  static Vec2 ChangeCoordinatesTo(const VisualElement& src, const VisualElement& dest, Vec2 point);
  static Rect ChangeCoordinatesTo(const VisualElement& src, const VisualElement& dest, Rect rect);
  // Stretches the element over its parent (absolute, all four offsets 0).
  static void StretchToParentSize(VisualElement& e);
};

}  // namespace pf::tk
