#pragma once
// The world-map phase. Its map loading, picking and reconnection come with the world map.
#include <memory>
#include <string>

#include "link/procedure/ProcedureBase.h"
#include "platform/core/Ref.h"

namespace hm {

class Ground;
class Tiled;

class ProcedureGame : public ProcedureBase {
 public:
  const char* Name() const override { return "ProcedureGame"; }
  std::string SceneName() const override { return m_kSceneName; }
  void SetSceneName(std::string sceneName) { m_kSceneName = std::move(sceneName); }

  pf::Ref<Tiled> HitTiled;
  // The map; owned here, destroyed when its scene unloads or on the teardown back to login.
  std::shared_ptr<Ground> ground;
  bool IsSingleTroopSelect = false;

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;

 private:
  pf::ProcedureOwner* procedureOwner = nullptr;
  std::string m_kSceneName = "SeasonScene";
};

}  // namespace hm
