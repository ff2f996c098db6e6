/*
 * Plays a click sound when its node is pressed; other widgets can call the static PlayClickSound
 * directly with a path of their own.
 */
#include "ui/widgets/UISoundHelper.h"

#include "foundation/entry/GameEntry.h"
#include "platform/framework/SoundComponent.h"

namespace hm {

void UISoundHelper::PlayClickSound(const std::string& soundAssetPath) {
  if (soundAssetPath.empty()) return;
  if (pf::SoundComponent* sound = GameEntry::Sound()) sound->PlaySound(soundAssetPath, "SFX");
}

void UISoundHelper::OnPointerDown(pf::PointerEventData&) { PlayClickSound(m_kSoundAssetPath); }

}  // namespace hm
