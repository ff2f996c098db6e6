#pragma once
// Plays its sound asset in the "SFX" group when a pointer goes down on its node; an empty path
// plays nothing. The sound type is stored for the layout; nothing reads it.
#include <string>

#include "platform/canvas/EventHandlers.h"
#include "platform/core/Component.h"

namespace hm {

class UISoundHelper : public pf::Component, public pf::IPointerDownHandler {
 public:
  enum class ClickSoundType {
    CST_COMMON_OVERVIEW = 0,
    CST_COMMON_BRANCH = 1,
    CST_COMMON_EXPAND = 2,
    CST_COMMON_CLICK = 3,
    CST_COMMON_CHECK = 4,
    CST_WORLD_MAP = 5,
    MAX_COUNT = 6,
  };

  ClickSoundType m_eClickSoundType = ClickSoundType::CST_COMMON_CLICK;
  std::string m_kSoundAssetPath;

  // The click sound of the widgets: the asset in "SFX" through the sound service; nothing for
  // an empty path or without the service.
  static void PlayClickSound(const std::string& soundAssetPath);

  void OnPointerDown(pf::PointerEventData& eventData) override;
};

}  // namespace hm
