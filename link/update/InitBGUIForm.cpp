/*
 * Finds the background's canvas when the form is initialised and passes it to the
 * SetCanvasRenderCamera hook, which must be set before then to have an effect.
 */
#include "link/update/InitBGUIForm.h"

#include "link/update/UpdateServices.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/Node.h"

namespace hm {

void InitBGUIForm::RegisterType() { pf::ComponentFields::Register<InitBGUIForm>("InitBGUIForm"); }

void InitBGUIForm::OnInit(const std::any& userData) {
  pf::UIFormLogic::OnInit(userData);
  m_kCanvas = node()->Find("Canvas");
  if (const auto& hook = UpdateServices::Get().SetCanvasRenderCamera) hook(m_kCanvas.Get());
}

}  // namespace hm
