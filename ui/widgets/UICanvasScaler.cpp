#include "ui/widgets/UICanvasScaler.h"

#include <algorithm>

#include "platform/canvas/CanvasScaler.h"
#include "platform/core/Node.h"
#include "platform/engine/Screen.h"

namespace hm {

float UICanvasScaler::MatchFor(float screenWidth, float screenHeight) {
  const float r = m_DefaultSize.x / m_DefaultSize.y;
  const float s = screenWidth / screenHeight;
  // A screen of height 0 gives s = inf (or NaN), so r > s is false and m is 1.
  float m = r > s ? 1.0f - r / s : 1.0f;
  return std::clamp(m, 0.0f, 1.0f);
}

void UICanvasScaler::Awake() {
  auto* scaler = node() ? node()->GetComponent<pf::CanvasScaler>() : nullptr;
  if (!scaler) return;
  scaler->matchWidthOrHeight =
      MatchFor(static_cast<float>(pf::Screen::width()), static_cast<float>(pf::Screen::height()));
}

}  // namespace hm
