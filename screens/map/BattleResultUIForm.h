#pragma once
// The battle result pop-up, in its least form: it keeps the battle record it was opened with
// (the record of the world-map scene's battle queue); nothing is shown from it yet. Prefab type
// "BattleResultUIForm".
#include <any>
#include <optional>

#include "foundation/records/BattleResult.h"
#include "platform/framework/UIFormLogic.h"

namespace hm {

class BattleResultUIForm : public pf::UIFormLogic {
 public:
  static void RegisterType();

  // The record of the last opening; none when it was opened without a BattleResult.
  const std::optional<BattleResult>& Result() const { return m_kResult; }

 protected:
  void OnOpen(const std::any& userData) override;

 private:
  std::optional<BattleResult> m_kResult;
};

}  // namespace hm
