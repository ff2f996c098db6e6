#pragma once
// Opens the HUD canvas and goes on to the world map.
#include "link/procedure/ProcedureBase.h"

namespace hm {

class ProcedureInit : public ProcedureBase {
 public:
  static constexpr const char* HudAsset = "Assets/GameMain/UI/Prefabs/HudUIForm.prefab";
  const char* Name() const override { return "ProcedureInit"; }

 protected:
  void OnEnter(pf::ProcedureOwner& procedureOwner) override;

 private:
  pf::ProcedureOwner* procedureOwner = nullptr;
};

}  // namespace hm
