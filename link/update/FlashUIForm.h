#pragma once
// The splash: ends the splash phase animationtime seconds (scaled) after it opens.
#include <any>
#include <memory>

#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/framework/UIFormLogic.h"

namespace hm {

class ProcedureFlash;
class Timer;

class FlashUIForm : public pf::UIFormLogic {
 public:
  // How long the splash stays (a setting of the form's asset).
  float animationtime = 2.0f;

  FlashUIForm() = default;
  ~FlashUIForm() override;
  static void RegisterType();

  void OnInit(const std::any& userData) override;
  void OnOpen(const std::any& userData) override;

 private:
  pf::Ref<pf::Node> m_kCanvas;
  pf::Ref<pf::Node> flashimage;
  ProcedureFlash* pgflash = nullptr;
  std::shared_ptr<Timer> m_kTimer;
};

}  // namespace hm
