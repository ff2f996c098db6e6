/*
 * Shares the opener's dispatch record from open to close; other holders keep theirs after the
 * release.
 */
#include "screens/map/TroopSendUIForm.h"

#include "platform/assets/ComponentFields.h"

namespace hm {

void TroopSendUIForm::RegisterType() { pf::ComponentFields::Register<TroopSendUIForm>("TroopSendUIForm"); }

void TroopSendUIForm::OnOpen(const std::any& userData) {
  pf::UIFormLogic::OnOpen(userData);
  ++m_iOpenCount;
  // Matches only a shared_ptr to TroopSendData; anything else leaves the record null.
  const auto* data = std::any_cast<std::shared_ptr<TroopSendData>>(&userData);
  m_kData = data != nullptr ? *data : nullptr;
}

void TroopSendUIForm::OnClose(bool isShutdown, const std::any& userData) {
  m_kData.reset();
  pf::UIFormLogic::OnClose(isShutdown, userData);
}

}  // namespace hm
