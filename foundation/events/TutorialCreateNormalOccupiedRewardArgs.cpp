#include "foundation/events/TutorialCreateNormalOccupiedRewardArgs.h"

#include <charconv>
#include <mutex>
#include <vector>

#include "platform/core/HookTables.h"

#include "platform/core/Log.h"

namespace hm {

namespace {

std::mutex g_SourceLock;
TutorialCreateNormalOccupiedRewardArgs::CityPositionSource g_Source;

// A part that is no number reads as 0.
int ParsePart(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    pf::Log::Warning(pf::Cat("ParseInt error: '", s, "'"));
    return 0;
  }
  return v;
}

}  // namespace

void TutorialCreateNormalOccupiedRewardArgs::SetCityPositionSource(CityPositionSource source) {
  std::lock_guard<std::mutex> lock(g_SourceLock);
  g_Source = std::move(source);
}

namespace {

[[maybe_unused]] const bool kListed = pf::HookTables::Add("TutorialCreateNormalOccupiedRewardArgs", [] {
  std::lock_guard<std::mutex> lock(g_SourceLock);
  return std::vector<pf::HookTables::Entry>{{"CityPositionSource", static_cast<bool>(g_Source)}};
});

}  // namespace

std::string TutorialCreateNormalOccupiedRewardArgs::MakePosStr(const IntPair& city,
                                                               std::string_view oddPosStr,
                                                               std::string_view evenPosStr) {
  std::string_view offset = (city[1] % 2 != 0) ? oddPosStr : evenPosStr;
  size_t comma = offset.find(',');
  if (comma == std::string_view::npos) return {};
  std::string_view second = offset.substr(comma + 1);
  second = second.substr(0, second.find(','));
  int dx = ParsePart(offset.substr(0, comma));
  int dy = ParsePart(second);
  return pf::Cat("[", static_cast<int64_t>(city[0]) + dx, ",", static_cast<int64_t>(city[1]) + dy,
                 "]");
}

TutorialCreateNormalOccupiedRewardArgs* TutorialCreateNormalOccupiedRewardArgs::Create(
    std::string_view oddPosStr, std::string_view evenPosStr) {
  auto* e = pf::ReferencePool::Acquire<TutorialCreateNormalOccupiedRewardArgs>();
  std::optional<IntPair> city;
  {
    std::lock_guard<std::mutex> lock(g_SourceLock);
    if (g_Source) city = g_Source();
  }
  if (!city) {
    pf::Log::Warning("TutorialCreateNormalOccupiedRewardArgs: no city position");
    e->m_PosStr.clear();
    return e;
  }
  e->m_PosStr = MakePosStr(*city, oddPosStr, evenPosStr);
  if (e->m_PosStr.empty()) {
    pf::Log::Warning(pf::Cat("TutorialCreateNormalOccupiedRewardArgs: bad offset '",
                             (*city)[1] % 2 != 0 ? oddPosStr : evenPosStr, "'"));
  }
  return e;
}

}  // namespace hm
