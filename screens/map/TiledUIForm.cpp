/*
 * Ties the cell panel to the phase passed as user data: opening stores the phase and refreshes at
 * once, and closing clears the phase's shown cell.
 */
#include "screens/map/TiledUIForm.h"

#include "link/procedure/ProcedureGame.h"
#include "platform/assets/ComponentFields.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"

namespace hm {

void TiledUIForm::RegisterType() { pf::ComponentFields::Register<TiledUIForm>("TiledUIForm"); }

void TiledUIForm::OnOpen(const std::any& userData) {
  pf::UIFormLogic::OnOpen(userData);
  m_kUserData = userData;
  const auto* phase = std::any_cast<ProcedureGame*>(&userData);
  m_pPhase = phase != nullptr ? *phase : nullptr;
  RefreshPanel();
}

void TiledUIForm::OnClose(bool isShutdown, const std::any& userData) {
  // Must come before the pointer is dropped, as the shown cell lives in the phase.
  if (m_pPhase != nullptr) m_pPhase->LastHitTiled.Reset();
  m_pPhase = nullptr;
  pf::UIFormLogic::OnClose(isShutdown, userData);
}

void TiledUIForm::RefreshPanel() {
  // Counted before the early returns, so a refresh that changes nothing still adds one.
  ++m_iRefreshCount;
  if (!Visible() || m_pPhase == nullptr) return;
  Tiled* hit = m_pPhase->HitTiled.Get();
  if (hit == nullptr || m_pPhase->ground == nullptr) return;
  m_pPhase->LastHitTiled = m_pPhase->ground->GetTiledByPos(hit->pos);
}

}  // namespace hm
