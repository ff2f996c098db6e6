/*
 * Builds a cell key from the city position, supplied by a replaceable callback, and an offset
 * text. The callback is set, called and tested for presence under one lock. Create returns an
 * event even when no key can be built.
 */
#include "foundation/events/TutorialCreateNormalOccupiedRewardArgs.h"

#include <mutex>
#include <vector>

#include "platform/core/HookTables.h"

#include "foundation/utility/UT_Helper.h"
#include "platform/core/Log.h"

namespace hm {

namespace {

std::mutex g_SourceLock;
TutorialCreateNormalOccupiedRewardArgs::CityPositionSource g_Source;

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
  // Testing against 0 also counts negative odd rows as odd, since -3 % 2 is -1. City [10, 7] with
  // the odd text "1,2" gives "[11,9]".
  std::string_view offset = (city[1] % 2 != 0) ? oddPosStr : evenPosStr;
  size_t comma = offset.find(',');
  if (comma == std::string_view::npos) return {};
  std::string_view second = offset.substr(comma + 1);
  // Drops a third part, so "1,2,3" reads as 1 and 2; with no further comma the whole rest stays.
  second = second.substr(0, second.find(','));
  const int dx = UT_Helper::ParseInt(offset.substr(0, comma));
  const int dy = UT_Helper::ParseInt(second);
  // Widened before adding, so a sum beyond the int range cannot overflow.
  return pf::Cat("[", static_cast<int64_t>(city[0]) + dx, ",", static_cast<int64_t>(city[1]) + dy,
                 "]");
}

TutorialCreateNormalOccupiedRewardArgs* TutorialCreateNormalOccupiedRewardArgs::Create(
    std::string_view oddPosStr, std::string_view evenPosStr) {
  auto* e = pf::ReferencePool::Acquire<TutorialCreateNormalOccupiedRewardArgs>();
  std::optional<IntPair> city;
  {
    std::lock_guard<std::mutex> lock(g_SourceLock);
    // Runs with the lock held, so the source must not call SetCityPositionSource, which takes the
    // same non-recursive mutex.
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
