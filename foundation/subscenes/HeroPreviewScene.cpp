/*
 * Shows and hides a loaded preview scene through one switch, which entering and leaving both use.
 */
#include "foundation/subscenes/HeroPreviewScene.h"

#include "platform/assets/ComponentFields.h"
#include "platform/core/Transform.h"

namespace hm {

void HeroPreviewScene::RegisterType() {
  pf::ComponentFields::Register<HeroPreviewScene>("HeroPreviewScene")
      .Field("m_LightsRoot", &HeroPreviewScene::m_LightsRoot);
}

void HeroPreviewScene::SetEnable(bool enable) {
  m_bEnabled = enable;
  // Without a living lights root, only the flag and the root's scale change.
  if (pf::Node* lights = m_LightsRoot.Get()) lights->SetActive(enable);
  if (pf::Transform* t = transform()) t->SetLocalScale(enable ? pf::Vec3::one() : pf::Vec3::zero());
}

void HeroPreviewScene::Enter3DSceneUI(const std::string&, const std::vector<std::any>&) { SetEnable(true); }

void HeroPreviewScene::Leave3DSceneUI(bool) { SetEnable(false); }

}  // namespace hm
