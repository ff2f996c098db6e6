/*
 * Fills a building record from JSON: FromJson starts from the defaults and runs ApplyJson on them,
 * so creating and updating follow one path.
 */
#include "foundation/records/Building.h"

#include "foundation/json/JsonMapper.h"
#include "platform/core/Log.h"

namespace hm {

Building Building::FromJson(const Json& json) {
  Building b;
  b.ApplyJson(json);
  return b;
}

void Building::ApplyJson(const Json& json) {
  if (!json.is_object()) {
    // Null is passed over in silence; either way the record stays unchanged.
    if (!json.is_null()) pf::Log::Warning(pf::Cat("Building: expected an object, got ", json.type_name()));
    return;
  }
  JsonMapper::MergeRules rules;
  rules.onBadValue = [](std::string_view key, const Json& value, const std::string&) {
    pf::Log::Warning(
        pf::Cat("Building: \"", key, "\" has the wrong type (", value.type_name(), "); kept as it was"));
  };
  JsonMapper::Merge(json, *this, rules);
}

}  // namespace hm
