/*
 * Connects the director's fields and the timeline JSON reader to the component and asset
 * registries.
 */
#include "platform/timeline/TimelineTypes.h"

#include <mutex>

#include "platform/assets/AssetType.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineDirector.h"

namespace pf {
namespace {

void RegisterAll() {
  TimelineDirector::RegisterType();
  AssetType::Register<TimelineAsset>("pf.TimelineAsset",
                                     [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
                                       // Text that is not JSON ends as null through FromJson,
                                       // without an exception.
                                       return TimelineAsset::FromJson(nlohmann::json::parse(bytes, nullptr, false), key);
                                     });
}

}  // namespace

void TimelineTypes::Register() {
  static std::once_flag once;
  // Later calls, from other threads too, return only once the first registration has finished.
  std::call_once(once, RegisterAll);
}

}  // namespace pf
