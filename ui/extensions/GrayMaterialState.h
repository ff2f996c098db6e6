#pragma once
// The grey look of one canvas graphic (added to its node by the SetGray operations). The grey
// material "Assets/GameMain/Materials/GrayMaterial.mat" loads once through the UI service; the
// graphic gets one own copy of it, made when it is first wanted after the load and reused by
// later calls. The last call wins: a SetGray(false) made while the material loads leaves the
// graphic ungrey when it arrives. The loaded asset goes back to the UI service once, when this
// state is destroyed with its node (at arrival, when that happened during the load).
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Graphic;
class Material;
}  // namespace pf

namespace hm {

class GrayMaterialState : public pf::Component {
 public:
  static constexpr const char* kGrayMaterial = "Assets/GameMain/Materials/GrayMaterial.mat";

  // Greys (true) or restores (false, at once) the graphic.
  static void SetGray(pf::Graphic* graphic, bool value);

  const std::shared_ptr<pf::Material>& ownCopy() const { return m_kCopy; }
  bool loading() const { return m_bLoading; }

  void OnDestroy() override;
  void OnCloned(const pf::CloneMap& map) override;

 private:
  void Request();
  void Apply();

  pf::Ref<pf::Graphic> m_kGraphic;
  pf::Ref<pf::Object> m_kAsset;  // the loaded material, released once
  std::shared_ptr<pf::Material> m_kCopy;
  bool m_bWantGray = false;
  bool m_bLoading = false;
};

}  // namespace hm
