#pragma once
// Sizes its own rectangle to a target text's rectangle plus margins, at least Limit wide, and
// shifts itself by half the margin difference. Runs after all updates when the target's size
// changed, or at once through RefreshImmediate.
#include "platform/canvas/RectTransform.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hm {

class TextSizeFilter : public pf::Component {
 public:
  pf::Ref<pf::RectTransform> m_target;
  float Left = 0;
  float Right = 0;
  float Top = 0;
  float Bottom = 0;
  float Limit = 0;

  // Captures the start state when not done yet, then runs the size step.
  void RefreshImmediate();
  void Start() override;
  void LateUpdate() override;

  pf::Vec2 m_lastsize;
  pf::Ref<pf::RectTransform> m_self;
  pf::Vec3 m_oldpos;
  bool _init = false;

 private:
  void Init();
  void Resize();
  pf::Vec2 tempbuff2;
  pf::Vec3 tempbuff3;
};

}  // namespace hm
