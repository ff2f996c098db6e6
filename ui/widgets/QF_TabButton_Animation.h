#pragma once
// A tab button that also moves, turns and scales target nodes between a normal and a selected
// value. The first selection after a reset (last ID -1) sets every value at once; later ones
// animate only the newly and the previously selected tabs. Each config of a target applies in
// the order displacement (anchored position x, y), rotation (Euler angles in degrees, tweened
// through the whole difference, beyond 360 too) and scale; locked configs and configs without
// a target are skipped. A tweened config starts from the other value; the target's tweens are
// stopped first whenever one of its configs tweens.
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Math.h"
#include "platform/tween/Easing.h"
#include "ui/widgets/QF_TabButton.h"

namespace hm {

class QF_TabButton_Animation : public QF_TabButton {
 public:
  enum class TransformType { TT_DISPLACEMENT = 1, TT_ROTATE = 2, TT_SCALE = 3 };

  struct TweenConfig {
    float m_fDuration = 0.5f;
    float m_fDelay = 0;
    pf::Ease m_eEase = pf::Ease::Linear;
  };
  struct Config {
    bool m_bUnlock = false;
    pf::Vec3 m_kNormal;
    pf::Vec3 m_kSelect;
    bool m_bUseTween = false;
    TweenConfig m_kTweenConfig;
  };
  struct TransformConfig {
    pf::Ref<pf::RectTransform> m_kTargetNode;
    Config m_kDisplacementConfig;
    Config m_kRotateConfig;
    Config m_kScaleConfig;
    bool UseTween() const;
    void Remap(const pf::CloneMap& map) { map.Remap(m_kTargetNode); }
  };

  std::vector<TransformConfig> m_kTransformConfigList;

  using QF_TabButton::OnSelect;
  void OnSelect(int iCurSelectID, int iLastSelectID) override;

 private:
  void Apply(bool bSelect, bool bAnimate);
  static void Apply(pf::RectTransform* target, TransformType type, const Config& config, bool bSelect, bool bAnimate);
};

}  // namespace hm
