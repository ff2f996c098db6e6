/*
 * Chooses, stores and applies the graphics quality level of the current player. Init has to
 * succeed first, which needs a player id; until then Change refuses every request. Both paths end
 * in Apply, which turns the level into a frame rate and a render quality index and then fires the
 * change event.
 */
#include "foundation/gfx/QualityComponent.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/PlayerHooks.h"
#include "foundation/utility/Common.h"
#include "platform/core/Log.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/Prefs.h"

namespace hm {
namespace {

bool Accepted(int level) {
  return level >= static_cast<int>(QualityLevel::PERFORMANCE) && level <= static_cast<int>(QualityLevel::EXTREME);
}

}  // namespace

// An empty result means that there is no player id above 0; Init then does nothing and Change
// skips the storing.
std::string QualityComponent::GetQualityKey() {
  const std::optional<int32_t> playerId = PlayerHooks::PlayerId();
  if (!playerId || *playerId <= 0) return {};
  return pf::Cat(QUALITY_KEY, ".", *playerId);
}

// With 8 processors, 2048 graphics memory and 6000 system memory a 64-bit process gets
// HIGH_FIDELITY; with 5999 system memory it drops to BALANCED. EXTREME is never a default, so it
// has to be chosen.
hm::QualityLevel QualityComponent::GetDeviceDefaultLevel() {
  if (!pf::DeviceInfo::Is64BitProcess()) return hm::QualityLevel::PERFORMANCE;
  const int memory = pf::DeviceInfo::SystemMemorySize();
  const int graphics = pf::DeviceInfo::GraphicsMemorySize();
  const int processors = pf::DeviceInfo::ProcessorCount();
  if (memory >= 4000 && graphics >= 1000 && processors >= 3) {
    if (processors >= 8 && graphics >= 2048 && memory >= 6000) return hm::QualityLevel::HIGH_FIDELITY;
    return hm::QualityLevel::BALANCED;
  }
  return hm::QualityLevel::PERFORMANCE;
}

int QualityComponent::RenderQualityIndexOf(int level) {
  switch (static_cast<hm::QualityLevel>(level)) {
    case hm::QualityLevel::BALANCED:
      return 1;
    case hm::QualityLevel::HIGH_FIDELITY:
      return 2;
    case hm::QualityLevel::EXTREME:
      return 3;
    default:
      return 0;
  }
}

int QualityComponent::FrameRateOf(int level) {
  switch (static_cast<hm::QualityLevel>(level)) {
    case hm::QualityLevel::HIGH_FIDELITY:
      return 60;
    case hm::QualityLevel::EXTREME:
      return pf::DeviceInfo::ScreenRefreshRate();
    default:
      return 30;
  }
}

// A missing entry reads as 0 and falls back to the device default without a warning. The default
// is applied but not written to the preferences, so it is worked out again next time.
void QualityComponent::Init() {
  const std::string key = GetQualityKey();
  if (key.empty()) return;
  const int stored = pf::Prefs::GetInt(key, 0);
  if (stored > 0 && !Accepted(stored)) {
    pf::Log::Warning(pf::Cat("[QualityComponent.Init] Stored quality level ", stored, " is out of range."));
  }
  m_eCurQualityLevel = Accepted(stored) ? static_cast<hm::QualityLevel>(stored) : GetDeviceDefaultLevel();
  Apply();
  m_bIsInit = true;
}

void QualityComponent::SetQualityLevel(int iLevel) { Change(iLevel, "SetQualityType"); }

void QualityComponent::SetQualityLevel(hm::QualityLevel value) { Change(static_cast<int>(value), "QualityType"); }

// Asking for the current level returns early, without storing or firing an event. The text in
// where only serves the log messages.
void QualityComponent::Change(int iLevel, const char* where) {
  if (!m_bIsInit) {
    pf::Log::Error(pf::Cat("[QualityComponent.", where,
                           "] Can not set quality type,because the player is not login."));
    return;
  }
  if (iLevel <= 0 || iLevel == GetQualityLevel()) return;
  if (!Accepted(iLevel)) {
    pf::Log::Warning(pf::Cat("[QualityComponent.", where, "] Quality level ", iLevel, " is out of range."));
    return;
  }
  m_eCurQualityLevel = static_cast<hm::QualityLevel>(iLevel);
  const std::string key = GetQualityKey();
  if (!key.empty()) {
    pf::Prefs::SetInt(key, iLevel);
    pf::Prefs::Save();
  }
  Apply();
}

// The event comes last, after the frame rate and render quality calls. A missing base or event
// component skips just its own step.
void QualityComponent::Apply() {
  const int level = GetQualityLevel();
  if (pf::BaseComponent* base = GameEntry::Base()) base->SetFrameRate(FrameRateOf(level));
  Common::SetQualityLevel(RenderQualityIndexOf(level), true);
  if (pf::EventComponent* event = GameEntry::Event()) event->Fire(this, QualityChangedEventArgs::Create(level));
}

void QualityComponent::SetKawaseBlureRenderPassEvent(int evt) { Common::SetKawaseBlureRenderPassEvent(evt); }

}  // namespace hm
