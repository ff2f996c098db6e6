/*
 * Adds motion to a tab's change of look. OnSelect first applies the base class's look and then
 * decides whether this tab jumps, animates or stays put. The first Apply walks the targets and
 * stops running tweens; the second handles one property of one target, either setting it at once
 * or tweening it from the opposite look.
 */
#include "ui/widgets/QF_TabButton_Animation.h"

#include "platform/canvas/RectTransform.h"
#include "platform/tween/Tweens.h"

namespace hm {

bool QF_TabButton_Animation::TransformConfig::UseTween() const {
  return m_kTargetNode && (m_kDisplacementConfig.m_bUseTween || m_kRotateConfig.m_bUseTween ||
                           m_kScaleConfig.m_bUseTween);
}

void QF_TabButton_Animation::OnSelect(int iCurSelectID, int iLastSelectID) {
  const bool select = iCurSelectID == m_iID;
  OnSelect(select);
  // Going from tab 2 to tab 5, tabs 2 and 5 animate, while tab 3 matches neither ID and keeps its
  // transforms.
  if (iLastSelectID < 0)
    Apply(select, false);
  else if (iCurSelectID == m_iID || iLastSelectID == m_iID)
    Apply(select, true);
}

void QF_TabButton_Animation::Apply(bool bSelect, bool bAnimate) {
  for (const TransformConfig& c : m_kTransformConfigList) {
    pf::RectTransform* target = c.m_kTargetNode.Get();
    if (!target) continue;
    if (c.UseTween()) {
      // Tweens may be filed under the transform or under its node, so both are stopped; a leftover
      // one would compete with the new tween for the same property. This has to happen before the
      // three calls below, or it would stop the tweens they start.
      pf::Tweens::Kill(target);
      pf::Tweens::Kill(target->node());
    }
    Apply(target, TransformType::TT_DISPLACEMENT, c.m_kDisplacementConfig, bSelect, bAnimate);
    Apply(target, TransformType::TT_ROTATE, c.m_kRotateConfig, bSelect, bAnimate);
    Apply(target, TransformType::TT_SCALE, c.m_kScaleConfig, bSelect, bAnimate);
  }
}

void QF_TabButton_Animation::Apply(pf::RectTransform* target, TransformType type, const Config& config, bool bSelect,
                                   bool bAnimate) {
  if (!config.m_bUnlock) return;
  const pf::Vec3 to = bSelect ? config.m_kSelect : config.m_kNormal;
  const pf::Vec3 from = bSelect ? config.m_kNormal : config.m_kSelect;
  auto set = [target, type](pf::Vec3 v) {
    switch (type) {
      case TransformType::TT_DISPLACEMENT: target->SetAnchoredPosition({v.x, v.y}); break;
      case TransformType::TT_ROTATE: target->SetLocalEulerAngles(v); break;
      case TransformType::TT_SCALE: target->SetLocalScale(v); break;
    }
  };
  if (!bAnimate || !config.m_bUseTween) {
    set(to);
    return;
  }
  set(from);
  const TweenConfig& tc = config.m_kTweenConfig;
  pf::Tween* tween = nullptr;
  switch (type) {
    case TransformType::TT_DISPLACEMENT:
      tween = pf::Tweens::AnchorPos(target, {to.x, to.y}, tc.m_fDuration);
      break;
    case TransformType::TT_ROTATE:
      // The angles themselves, so that the turn is the whole difference.
      tween = pf::Tweens::Float(0, 1, tc.m_fDuration, [t = pf::Ref<pf::RectTransform>(target), from, to](float k) {
                if (pf::RectTransform* rt = t.Get()) rt->SetLocalEulerAngles(from + (to - from) * k);
              })->SetTarget(target);
      break;
    case TransformType::TT_SCALE:
      tween = pf::Tweens::Scale(target, to, tc.m_fDuration);
      break;
  }
  // During the delay the target rests at the start value set above. The pointer stays null for a
  // type outside the enum.
  if (tween) tween->SetEase(tc.m_eEase)->SetDelay(tc.m_fDelay);
}

}  // namespace hm
