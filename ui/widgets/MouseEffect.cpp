/*
 * Shows one shared click effect wherever the screen is tapped. Update turns new touches or a mouse
 * press into PlayEffect, which cancels the pending hide, places the effect through ShowAt and
 * starts a new HideLater routine. m_iClickGfx and m_uiAsync carry the state between taps. Start
 * has to find the camera and the root first, since PlayEffect returns early without them.
 */
#include "ui/widgets/MouseEffect.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/gfx/RD_Gfx.h"
#include "foundation/time/RoutineComponent.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/Node.h"
#include "platform/engine/Input.h"
#include "platform/framework/Routine.h"
#include "ui/helper/UIHelper.h"
#include "ui/widgets/WidgetServices.h"

namespace hm {
namespace {

// Hides the click effect after the delay, unless it was stopped by a later tap.
pf::Routine HideLater(pf::Ref<MouseEffect> self) {
  co_await pf::WaitForSeconds(MouseEffect::kHideDelay);
  // The component may be gone after the wait, so the reference is resolved only now.
  MouseEffect* me = self.Get();
  if (me == nullptr) co_return;
  // This routine is about to end, so a later tap must not try to stop it by its old id.
  me->m_uiAsync = 0;
  GfxComponent* gfx = GameEntry::GfxComponent();
  RD_Gfx* effect = gfx != nullptr && me->m_iClickGfx > 0 ? gfx->FindGfxData(me->m_iClickGfx) : nullptr;
  if (effect != nullptr) effect->SetVisible(false);
}

}  // namespace

void MouseEffect::Start() {
  m_kUICamera = WidgetServices::UICamera();
  pf::Node* root = node()->Find("GfxRoot");
  m_kGfxRoot = root != nullptr ? dynamic_cast<pf::RectTransform*>(root->transform()) : nullptr;
  LoadGfx(std::nullopt);
}

void MouseEffect::Update() {
  if (GameEntry::GfxComponent() == nullptr) return;
  if (pf::Input::touchCount() > 0) {
    // There is a single effect: when two touches begin in the same frame, the second moves it away
    // from the first.
    for (const pf::Touch& touch : pf::Input::touches())
      if (touch.phase == pf::TouchPhase::Began) PlayEffect(touch.position);
    // Touches take precedence, even when none of them began in this frame, so a mouse press in the
    // same frame cannot play the effect a second time.
    return;
  }
  if (pf::Input::GetMouseButtonDown(0)) {
    const pf::Vec3 mouse = pf::Input::mousePosition();
    PlayEffect({mouse.x, mouse.y});
  }
}

void MouseEffect::LoadGfx(std::optional<pf::Vec2> showAt) {
  GfxComponent* gfx = GameEntry::GfxComponent();
  if (gfx == nullptr) return;
  // The callback may run after this component is gone, so it holds a reference it can check
  // instead of a bare this.
  pf::Ref<MouseEffect> self(this);
  m_iClickGfx = gfx->RegisterGfx(m_kMouseEffectAssetPath, transform(), pf::Vec3::zero(), [self, showAt](int id) {
    MouseEffect* me = self.Get();
    GfxComponent* registry = GameEntry::GfxComponent();
    RD_Gfx* effect = registry != nullptr ? registry->FindGfxData(id) : nullptr;
    if (me == nullptr || effect == nullptr) return;
    effect->SetSortingOrder(kSortingOrder);
    if (showAt) {
      me->ShowAt(*showAt);
    } else {
      effect->SetVisible(false);
    }
  });
}

void MouseEffect::PlayEffect(pf::Vec2 screenPosition) {
  if (GameEntry::GfxComponent() == nullptr || !m_kUICamera || !m_kGfxRoot) return;
  if (m_iClickGfx <= 0) {
    LoadGfx(screenPosition);
    return;
  }
  RoutineComponent* routines = GameEntry::RoutineComp();
  // Without this stop the earlier routine would hide the effect too soon: with taps at 0 s and 0.6
  // s it would vanish at 1.0 s instead of 1.6 s.
  if (routines != nullptr && m_uiAsync != 0) routines->StopAsync(m_uiAsync);
  m_uiAsync = 0;
  ShowAt(screenPosition);
  if (routines != nullptr) m_uiAsync = routines->StartAsync(HideLater(pf::Ref<MouseEffect>(this)));
}

void MouseEffect::ShowAt(pf::Vec2 screenPosition) {
  GfxComponent* gfx = GameEntry::GfxComponent();
  pf::RectTransform* root = m_kGfxRoot.Get();
  pf::Camera* camera = m_kUICamera.Get();
  RD_Gfx* effect = gfx != nullptr ? gfx->FindGfxData(m_iClickGfx) : nullptr;
  if (effect == nullptr || root == nullptr || camera == nullptr) return;
  // Switching it off and on again restarts an effect that is still showing.
  if (effect->Visible()) effect->SetVisible(false);
  effect->SetVisible(true);
  pf::Vec2 local;
  pf::RectTransformUtility::ScreenPointToLocalPointInRectangle(*root, screenPosition, camera, local);
  pf::Node* n = effect->node();
  // The local point is relative to the root, so the effect has to be its child. The position is
  // set last, after the reset, so that the reset cannot overwrite it.
  n->SetParent(root->node(), false);
  UIHelper::ResetTransform(n->transform());
  auto* rect = dynamic_cast<pf::RectTransform*>(n->transform());
  if (rect == nullptr) rect = n->AddComponent<pf::RectTransform>();
  rect->SetAnchoredPosition(local);
}

void MouseEffect::OnDestroy() {
  if (RoutineComponent* routines = GameEntry::RoutineComp(); routines != nullptr && m_uiAsync != 0)
    routines->StopAsync(m_uiAsync);
  // The ids are zeroed once released, so a second call would find nothing to stop or unregister.
  m_uiAsync = 0;
  if (GfxComponent* gfx = GameEntry::GfxComponent(); gfx != nullptr && m_iClickGfx > 0) gfx->UnregisterGfx(m_iClickGfx);
  m_iClickGfx = 0;
}

}  // namespace hm
