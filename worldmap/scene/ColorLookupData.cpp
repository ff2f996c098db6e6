/*
 * Turns a server time into a place in a repeating list of timed entries and drives a colour-lookup
 * effect from it. Start has to run first: it finds the effect and adds up the durations, and
 * without them no time has an effect. A time is then reduced to seconds of the day, next to
 * seconds of the cycle, and finally to an entry with the time spent in it. SetTimeClick applies
 * that result, while GetTimeClick takes the same path only to report the index.
 */
#include "worldmap/scene/ColorLookupData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Node.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Volume.h"
#include "platform/engine/VolumeProfile.h"

namespace hm {

namespace {

// How far the contribution moves towards its target per call, and the gap it leaves alone.
constexpr float kEase = 0.1f;
constexpr float kSettled = 0.01f;

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  // Integer division truncates towards zero, so negative values with a remainder need one less:
  // -1500 / 1000 gives -1 here and becomes -2.
  int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

}  // namespace

bool ColorData::Read(const nlohmann::json& v, const pf::PrefabContext& ctx) {
  if (!v.is_object()) return false;
  // Fields are read into a local entry, so a failure halfway leaves this object as it was.
  ColorData entry;
  auto read = [&](const char* key, auto& field) {
    auto it = v.find(key);
    // An absent key counts as success and keeps the default; only a present value that cannot be
    // read fails.
    return it == v.end() || pf::ComponentFields::Read(*it, field, ctx);
  };
  if (!read("Duration", entry.Duration) || !read("icon", entry.icon) ||
      !read("StartContribution", entry.StartContribution) || !read("EndContribution", entry.EndContribution))
    return false;
  if (auto t = v.find("texture"); t != v.end() && !t->is_null()) {
    if (!t->is_string()) return false;
    entry.texture = pf::Texture2D::Load(t->get<std::string>());
  }
  *this = std::move(entry);
  return true;
}

void ColorLookupData::RegisterType() {
  pf::ComponentFields::Register<ColorLookupData>("ColorLookupData")
      .Field("StartTime", &ColorLookupData::StartTime)
      .Field("_datas", &ColorLookupData::_datas);
}

void ColorLookupData::Start() {
  _volume = pf::Ref<pf::Volume>(node() ? node()->GetComponent<pf::Volume>() : nullptr);
  _colorLookup = nullptr;
  m_kProfile.reset();
  if (pf::Volume* volume = _volume.Get()) {
    pf::VolumeProfile* profile = volume->profile();
    _colorLookup = profile ? profile->Get<pf::ColorLookup>() : nullptr;
    if (_colorLookup) m_kProfile = volume->sharedProfile;
  }
  // The sum is 64-bit so that several large durations cannot overflow before the clamp to int.
  int64_t sum = 0;
  for (const ColorData& entry : _datas)
    if (entry.Duration > 0) sum += entry.Duration;
  loopInterval = static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
}

pf::ColorLookup* ColorLookupData::ColorLookupEffect() const { return _volume.Get() ? _colorLookup : nullptr; }

int64_t ColorLookupData::CycleSeconds(int64_t unixSeconds) const {
  // With StartTime 8, 01:00 UTC gives 3600 - 28800 = -25200; adding a day makes 61200, the 17
  // hours since 08:00 the day before.
  const int64_t e = (unixSeconds - static_cast<int64_t>(StartTime) * 3600) % kDaySeconds;
  return e < 0 ? e + kDaySeconds : e;
}

int ColorLookupData::FindEntry(double& m) const {
  for (size_t i = 0; i < _datas.size(); ++i) {
    const int duration = _datas[i].Duration;
    if (duration <= 0) continue;
    // The end of an entry still belongs to it. With durations 100 and 50, m = 100 stays in entry
    // 0, while m = 120 leaves 20 in entry 1.
    if (m <= duration) return static_cast<int>(i);
    m -= duration;
  }
  return -1;
}

void ColorLookupData::SetTimeClick(int64_t timeclick) {
  TimeClick = timeclick;
  const int64_t e = CycleSeconds(timeclick);
  pf::ColorLookup* effect = ColorLookupEffect();
  if (e < 1 || !effect || loopInterval <= 0) return;
  double m = std::fmod(static_cast<double>(e), static_cast<double>(loopInterval));
  if (const int i = FindEntry(m); i >= 0) {
    const ColorData& entry = _datas[i];
    if (effect->texture().texture != entry.texture) effect->SetTexture(entry.texture, effect->texture().overrideState);
    m_icon = entry.icon;
    // FindEntry skips durations of 0 or less, so the divisor is positive and u lies in 0..1.
    const double u = m / entry.Duration;
    colorlookupvalue =
        static_cast<float>(entry.StartContribution + u * (entry.EndContribution - entry.StartContribution));
    m_progress = u;
    m_colorLookupIndex = i;
  }
  const float current = effect->contribution().value;
  // Each call closes a tenth of the gap: from 0 towards 1 the values are 0.1, 0.19, 0.271. The
  // step also runs when no entry was found, towards the previous target.
  if (std::fabs(colorlookupvalue - current) >= kSettled)
    effect->SetContribution(current + (colorlookupvalue - current) * kEase, effect->contribution().overrideState);
}

void ColorLookupData::RefreshTimeClick(int64_t change) { SetTimeClick(TimeClick + change); }

int ColorLookupData::GetTimeClick(int64_t timeclick) const {
  const int64_t e = CycleSeconds(FloorDiv(timeclick, 1000));
  if (e <= 0 || loopInterval <= 0) return 0;
  double m = std::fmod(static_cast<double>(e), static_cast<double>(loopInterval));
  const int i = FindEntry(m);
  return i < 0 ? 0 : i;
}

}  // namespace hm
