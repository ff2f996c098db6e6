#pragma once
// JSON tree used by configuration rows: objects keep their member order.
#include <nlohmann/json.hpp>

namespace hm {

using ConfigJson = nlohmann::ordered_json;

}  // namespace hm
