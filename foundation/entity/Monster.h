#pragma once
// A world-map monster as the server describes it (value record).
#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace hm {

struct Monster {
  int32_t entityid = 0;
  int64_t guid = 0;
  int32_t tid = 0;
  int32_t act_id = 0;
  int32_t owner = 0;
  std::array<int32_t, 2> pos{};
  int64_t create_time = 0;
  int64_t end_time = 0;
  nlohmann::ordered_json defencer;
};

}  // namespace hm
