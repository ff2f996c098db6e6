#pragma once
// The graphics quality level of the logged-in player: a default from the device, the player's
// choice kept in the preferences under "QualityLevel.<player id>", and applied as a frame rate
// and the engine's quality level (its render quality index, through Common), announced by
// QualityChangedEventArgs. Main thread only.
#include <string>

#include "foundation/gfx/QualityLevel.h"
#include "platform/framework/FrameworkComponent.h"

namespace hm {

class QualityComponent : public pf::FrameworkComponent {
 public:
  static constexpr const char* QUALITY_KEY = "QualityLevel";

  QualityComponent() { RegisterAs(this); }

  // After login: the stored level of the player, or the device default, applied.
  void Init();
  hm::QualityLevel QualityLevel() const { return m_eCurQualityLevel; }
  int GetQualityLevel() const { return static_cast<int>(m_eCurQualityLevel); }
  // Levels 1 to 4 other than the current one are applied and stored.
  void SetQualityLevel(int iLevel);
  // The property's set.
  void SetQualityLevel(hm::QualityLevel value);
  // Where in the frame the screen blur pass runs (Common).
  void SetKawaseBlureRenderPassEvent(int evt);

  bool IsInit() const { return m_bIsInit; }

  // "QualityLevel.<id>" of the logged-in player; "" without one.
  static std::string GetQualityKey();
  static hm::QualityLevel GetDeviceDefaultLevel();
  // Render quality index and frame rate of a level.
  static int RenderQualityIndexOf(int level);
  static int FrameRateOf(int level);

 private:
  void Change(int iLevel, const char* where);
  void Apply();

  hm::QualityLevel m_eCurQualityLevel = hm::QualityLevel::NONE;
  bool m_bIsInit = false;
};

}  // namespace hm
