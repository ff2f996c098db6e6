/*
 * Finds two images through the node's link at Start and hides the node until SetIconAndBox
 * supplies the sprites and shows it.
 */
#include "ui/widgets/ActionIcon.h"

#include "platform/core/Node.h"
#include "ui/link/GUILinkExtension.h"

namespace hm {

void ActionIcon::Start() {
  if (!node()) return;
  if (!link) link = node()->GetComponent<GUILink>();
  icon = GUILinkExtension::GetComponent<pf::Image>(link.Get(), "actionIcon");
  box = GUILinkExtension::GetComponent<pf::Image>(link.Get(), "actionBox");
  Hide();
}

void ActionIcon::SetIconAndBox(std::shared_ptr<pf::Sprite> iconSprite, std::shared_ptr<pf::Sprite> boxSprite) {
  // Before Start, or when the link lacks an image, the pointer is null and that sprite is dropped.
  if (pf::Image* i = icon.Get()) i->SetSprite(std::move(iconSprite));
  if (pf::Image* b = box.Get()) b->SetSprite(std::move(boxSprite));
  Show();
}

void ActionIcon::Show() {
  if (node()) node()->SetActive(true);
}

void ActionIcon::Hide() {
  if (node()) node()->SetActive(false);
}

}  // namespace hm
