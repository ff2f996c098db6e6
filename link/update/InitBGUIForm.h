#pragma once
// The start-up background, open during the splash and the update screen; its canvas is
// rendered by the world camera rig's UI camera.
#include <any>

#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/framework/UIFormLogic.h"

namespace hm {

class InitBGUIForm : public pf::UIFormLogic {
 public:
  InitBGUIForm() = default;
  static void RegisterType();

  void OnInit(const std::any& userData) override;

 private:
  pf::Ref<pf::Node> m_kCanvas;
};

}  // namespace hm
