#pragma once
// Camera detail levels of one distance band: applies when camera[1] < floor(distance) <= camera[0].
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/config/ConfigJson.h"

namespace hm {

struct StepLess {
  int32_t id{};
  std::array<int32_t, 2> camera{};
  // Detail level per map feature (e.g. "mapground"), in the row's member order.
  nlohmann::ordered_map<std::string, int32_t> stepless;

  // Detail level of `feature`, or `fallback` when the row has none.
  int32_t Level(std::string_view feature, int32_t fallback = 0) const;

  // Builds a row from its key text and value: id from the key, camera from value["camera"][0..1],
  // stepless from every integer member. False with a reason on a bad key, a missing camera
  // element or an integer beyond 32 bits.
  static bool Build(std::string_view keyText, const ConfigJson& value, StepLess& out,
                    std::string& error);
};

}  // namespace hm
