#pragma once
// Plays the one click effect at every tap: each touch that began this frame, or, in a frame
// without touches, a new press of mouse button 0. The effect is registered once under its
// node (preloaded hidden at Start), sorts at 32767, and each tap moves it into "GfxRoot" under
// the screen point (seen through the UI camera), restarts it and restarts the hide routine,
// which hides it 1 s of game time after the last tap. Without the effect service nothing
// happens; without the UI camera or "GfxRoot" a tap does nothing.
//
// Prefab type "MouseEffect": "m_kMouseEffectAssetPath".
#include <cstdint>
#include <optional>
#include <string>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/engine/Camera.h"

namespace hm {

class MouseEffect : public pf::Component {
 public:
  static constexpr int kSortingOrder = 32767;
  static constexpr float kHideDelay = 1.0f;

  // Taken at Start: the UI camera (WidgetServices) and the child "GfxRoot".
  pf::Ref<pf::Camera> m_kUICamera;
  pf::Ref<pf::RectTransform> m_kGfxRoot;
  std::string m_kMouseEffectAssetPath = "Assets/Art/VFX/Prefab/UI/FX_UI_Click_02";
  // The click effect's id (0 before loading) and the running hide routine's (0 when none).
  int m_iClickGfx = 0;
  uint32_t m_uiAsync = 0;

  // Shows the effect at a screen point and restarts the hide routine.
  void PlayEffect(pf::Vec2 screenPosition);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Registers the effect; once it exists it is shown at showAt, or hidden without one.
  void LoadGfx(std::optional<pf::Vec2> showAt);
  void ShowAt(pf::Vec2 screenPosition);
};

}  // namespace hm
