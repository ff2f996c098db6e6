/*
 * Shows a tip that rises and fades, and can be restarted midway. OnInit gathers the texts, the
 * graphics and the resting position that RePlay returns to, so it has to run first, while the node
 * still stands at that position.
 */
#include "ui/widgets/TipsNode.h"

#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "ui/link/GUILinkExtension.h"

namespace hm {

void TipsNode::OnInit() {
  pf::Node* n = node();
  if (!n) return;
  if (!link) link = n->GetComponent<GUILink>();
  m_Image = GUILinkExtension::GetComponent<pf::Image>(link.Get(), "Image");
  m_tipstext = GUILinkExtension::GetComponent<pf::RichText>(link.Get(), "tipstext");
  graphics.clear();
  for (pf::Graphic* g : n->GetComponentsInChildren<pf::Graphic>(true)) graphics.emplace_back(g);
  oldpos = n->transform()->position();
}

void TipsNode::RePlay(const std::string& content) {
  pf::Node* n = node();
  if (!n) return;
  if (pf::RichText* text = m_tipstext.Get()) text->SetText(content);
  pf::Transform* t = n->transform();
  t->SetPosition(oldpos);
  n->SetActive(true);
  // Ends a rise still running from an earlier call, which would otherwise pull the node along with
  // the new one.
  pf::Tweens::Kill(t);
  is_dirty = true;
  // The callback fires two seconds later, when the tip may be gone, so it goes through a Ref and
  // checks it.
  pf::Ref<TipsNode> self(this);
  pf::Tweens::Move(t, oldpos + m_offset, 2.0f)->OnComplete([self] {
    if (TipsNode* tip = self.Get()) tip->is_dirty = false;
  });
  for (const auto& ref : graphics) {
    pf::Graphic* g = ref.Get();
    if (!g) continue;
    // The old fade has to end before the colour is reset, or it would go on darkening the graphic.
    pf::Tweens::Kill(g);
    g->color = pf::Color::white();
    pf::Tweens::ColorTo(g, pf::Color{0, 0, 0, 0}, 8.0f);
  }
}

}  // namespace hm
