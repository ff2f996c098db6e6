#pragma once
// An icon in a box. On start it finds "actionIcon" and "actionBox" through its node lookup and
// hides itself; SetIconAndBox sets both sprites and shows it.
#include <memory>

#include "platform/canvas/Image.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/engine/Sprite.h"
#include "ui/link/GUILink.h"

namespace hm {

class ActionIcon : public pf::Component {
 public:
  pf::Ref<pf::Image> box;
  pf::Ref<pf::Image> icon;
  pf::Ref<GUILink> link;

  void Start() override;
  void SetIconAndBox(std::shared_ptr<pf::Sprite> iconSprite, std::shared_ptr<pf::Sprite> boxSprite);
  void Show();
  void Hide();
};

}  // namespace hm
