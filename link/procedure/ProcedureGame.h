#pragma once
// The world-map phase. Its map loading, picking and reconnection come with the world map.
#include <string>

#include "link/procedure/ProcedureBase.h"

namespace hm {

class ProcedureGame : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureGame"; }
  std::string SceneName() const override { return m_kSceneName; }
  void SetSceneName(std::string sceneName) { m_kSceneName = std::move(sceneName); }

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;

 private:
  pf::ProcedureOwner* procedureOwner = nullptr;
  std::string m_kSceneName = "SeasonScene";
};

}  // namespace hm
