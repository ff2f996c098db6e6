#pragma once
// The controlling component of a hero preview scene, on the scene's first root object.
// Hiding keeps the scene loaded: its lights root goes inactive and its root scales to zero.
#include <any>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace hm {

class HeroPreviewScene : public pf::Component {
 public:
  static void RegisterType();

  virtual void SetEnable(bool enable);
  // The first entry into a preview visit.
  virtual void FirstEnter3DScene() {}
  // args[0] is true when this entry started the visit.
  virtual void Enter3DSceneUI(const std::string& sceneName, const std::vector<std::any>& args);
  virtual void Leave3DSceneUI(bool bKeepIn3DScene);

  bool IsEnabled() const { return m_bEnabled; }

  pf::Ref<pf::Node> m_LightsRoot;

 private:
  bool m_bEnabled = true;
};

}  // namespace hm
