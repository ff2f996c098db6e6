#pragma once
// The troop dispatch screen, in its least form: it keeps the TroopSendData it was opened with
// (the opener's record, shared) and counts its opens. Prefab type "TroopSendUIForm".
#include <memory>

#include "foundation/records/TroopSendData.h"
#include "platform/framework/UIFormLogic.h"
#include "worldmap/scene/UIHelperMap.h"

namespace hm {

class TroopSendUIForm : public pf::UIFormLogic {
 public:
  static constexpr const char* kAsset = UIHelperMap::kTroopSendUIFormAsset;
  static void RegisterType();

  // The record of the last open; null when it was opened without one.
  const std::shared_ptr<TroopSendData>& Data() const { return m_kData; }
  int OpenCount() const { return m_iOpenCount; }

 protected:
  void OnOpen(const std::any& userData) override;
  void OnClose(bool isShutdown, const std::any& userData) override;

 private:
  std::shared_ptr<TroopSendData> m_kData;
  int m_iOpenCount = 0;
};

}  // namespace hm
