/*
 * Copies the battle record out of the open call's payload.
 */
#include "screens/map/BattleResultUIForm.h"

#include "platform/assets/ComponentFields.h"

namespace hm {

void BattleResultUIForm::RegisterType() { pf::ComponentFields::Register<BattleResultUIForm>("BattleResultUIForm"); }

void BattleResultUIForm::OnOpen(const std::any& userData) {
  pf::UIFormLogic::OnOpen(userData);
  // A payload of another type yields null, which clears the previous record.
  const auto* result = std::any_cast<BattleResult>(&userData);
  m_kResult = result != nullptr ? std::optional<BattleResult>(*result) : std::nullopt;
}

}  // namespace hm
