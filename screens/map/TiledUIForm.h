#pragma once
// The cell panel, in its least form: it keeps the world-map phase it was opened with and, on
// each RefreshPanel while visible, takes the phase's HitTiled as the shown cell (LastHitTiled);
// closing forgets the shown cell. It counts its refreshes. Prefab type "TiledUIForm".
#include <any>

#include "platform/core/Ref.h"
#include "platform/framework/UIFormLogic.h"

namespace hm {

class ProcedureGame;
class Tiled;

class TiledUIForm : public pf::UIFormLogic {
 public:
  static constexpr const char* kAsset = "Assets/GameMain/UI/Prefabs/TiledUIForm.prefab";
  static void RegisterType();

  // Re-reads the phase's HitTiled and shows it; nothing when invisible or no cell is hit.
  void RefreshPanel();

  ProcedureGame* Phase() const { return m_pPhase; }
  int RefreshCount() const { return m_iRefreshCount; }
  const std::any& OpenUserData() const { return m_kUserData; }

 protected:
  void OnOpen(const std::any& userData) override;
  void OnClose(bool isShutdown, const std::any& userData) override;

 private:
  ProcedureGame* m_pPhase = nullptr;
  std::any m_kUserData;
  int m_iRefreshCount = 0;
};

}  // namespace hm
