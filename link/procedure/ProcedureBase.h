#pragma once
// Base of the game's phases: the framework's phase plus the name of the scene it shows. Each
// phase logs its entry and tells the entry observer (the app's run control).
#include <functional>
#include <string>

#include "platform/framework/ProcedureBase.h"

namespace hm {

class ProcedureBase : public pf::ProcedureBase {
 public:
  using EnterObserver = std::function<void(const std::string& procedureName)>;

  virtual std::string SceneName() const { return "Init"; }
  // The phase's class name ("ProcedureLaunch").
  virtual const char* Name() const = 0;

  static void SetEnterObserver(EnterObserver observer);

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;
};

}  // namespace hm
