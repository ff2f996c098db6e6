#pragma once
// Day/night grading, a scene component on the map's post-processing volume. Each day, counted
// from StartTime o'clock UTC, runs through the entries again and again; the server time picks
// the current entry, whose texture goes into the volume's colour-lookup effect and whose
// contribution range the effect eases along. Prefab type "ColorLookupData": "StartTime",
// "_datas" (a list of ColorData).
//
// The volume, its effect and the cycle length are taken when the component starts; entries
// with a Duration of 0 or less take no part in the cycle.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "worldmap/scene/ColorData.h"

namespace pf {
class ColorLookup;
class Volume;
class VolumeProfile;
}  // namespace pf

namespace hm {

class ColorLookupData : public pf::Component {
 public:
  static constexpr int64_t kDaySeconds = 86400;

  static void RegisterType();

  // The last time applied, server Unix seconds.
  int64_t TimeClick = 0;
  // UTC hour at which each day's cycle begins.
  int StartTime = 0;
  std::vector<ColorData> _datas;
  // Sum of the entries' positive durations, fixed at start.
  int loopInterval = 0;
  pf::Ref<pf::Volume> _volume;
  // The contribution the effect eases towards.
  float colorlookupvalue = 0;

  void Start() override;

  // Applies a server time in Unix seconds: the entry in force, its texture, icon and progress,
  // and one easing step of the contribution. Nothing changes (TimeClick aside) at the cycle
  // day's first second, without the effect or without a cycle.
  void SetTimeClick(int64_t timeclick);
  // SetTimeClick(TimeClick + change).
  void RefreshTimeClick(int64_t change);
  // Index of the entry in force at a server time in milliseconds; 0 when none. Changes no
  // indicator state.
  int GetTimeClick(int64_t timeclick) const;

  // The volume's colour-lookup effect found at start; null without one or once the volume is
  // gone.
  pf::ColorLookup* ColorLookupEffect() const;

  const std::string& icon() const { return m_icon; }
  void SetIcon(std::string value) { m_icon = std::move(value); }
  double progress() const { return m_progress; }
  void SetProgress(double value) { m_progress = value; }
  int ColorLookupIndex() const { return m_colorLookupIndex; }
  void SetColorLookupIndex(int value) { m_colorLookupIndex = value; }

  // Seconds since the most recent StartTime o'clock UTC at a Unix time, 0..86399.
  int64_t CycleSeconds(int64_t unixSeconds) const;

 private:
  // The entry in force m seconds into the cycle (m reduced to the time within it); -1 for none.
  int FindEntry(double& m) const;

  pf::ColorLookup* _colorLookup = nullptr;
  // Keeps the effect's profile alive with the pointer.
  std::shared_ptr<pf::VolumeProfile> m_kProfile;
  std::string m_icon;
  double m_progress = 0;
  int m_colorLookupIndex = 0;
};

}  // namespace hm
