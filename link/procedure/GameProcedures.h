#pragma once
// Adds every phase of the game to the phase service, with ProcedureFlash as entrance, and
// fills the teardown back to login (UT_Helper.BackToLogin).
namespace pf {
class ProcedureComponent;
}

namespace hm {

class GameProcedures {
 public:
  static void AddTo(pf::ProcedureComponent& procedure);
};

}  // namespace hm
