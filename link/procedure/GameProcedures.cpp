/*
 * Hands one instance of each phase to the phase service, which takes ownership through the
 * unique_ptr, and names the phase the game starts in. A new phase has to be added here before
 * another can change to it by type.
 */
#include "link/procedure/GameProcedures.h"

#include <memory>

#include "link/procedure/ProcedureBattle.h"
#include "link/procedure/ProcedureFlash.h"
#include "foundation/utility/UT_Helper.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureHelper.h"
#include "link/procedure/ProcedureInit.h"
#include "link/procedure/ProcedureLaunch.h"
#include "link/procedure/ProcedureLoading.h"
#include "link/procedure/ProcedureLuaCommon.h"
#include "link/procedure/ProcedureTrial.h"
#include "link/procedure/ProcedureUpdate.h"
#include "platform/framework/ProcedureComponent.h"

namespace hm {

void GameProcedures::AddTo(pf::ProcedureComponent& procedure) {
  procedure.AddProcedure(std::make_unique<ProcedureFlash>());
  procedure.AddProcedure(std::make_unique<ProcedureUpdate>());
  procedure.AddProcedure(std::make_unique<ProcedureLoading>());
  procedure.AddProcedure(std::make_unique<ProcedureLaunch>());
  procedure.AddProcedure(std::make_unique<ProcedureInit>());
  procedure.AddProcedure(std::make_unique<ProcedureGame>());
  procedure.AddProcedure(std::make_unique<ProcedureTrial>());
  procedure.AddProcedure(std::make_unique<ProcedureBattle>());
  procedure.AddProcedure(std::make_unique<ProcedureLuaCommon>());
  procedure.SetEntranceProcedure<ProcedureFlash>();
  // Phases leave through UT_Helper::BackToLogin; this pointer leads that call to ProcedureHelper
  // without the utility code having to include the phases.
  UT_Helper::SetTeardown({&ProcedureHelper::BackToLogin});
}

}  // namespace hm
