#pragma once
// One of the player's troops. Times: hurt_end_time and status_data "end_time" are server
// milliseconds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/Morale.h"
#include "foundation/records/TroopHero.h"

namespace hm {

struct Troop {
  // A class record: a JSON null in its place leaves the record absent.
  static constexpr bool kClassRecord = true;

  int32_t aid = 0;  // owner's player id
  std::string name;
  int64_t guid = 0;
  int64_t gid = 0;
  int32_t type = 0;
  int32_t arm_type = 0;
  int32_t status = 0;
  nlohmann::ordered_json route;  // null when the troop has no route
  Morale morale;
  int32_t siege = 0;
  int32_t speed = 0;
  std::optional<std::vector<int32_t>> cur_pos;
  std::optional<std::vector<int32_t>> prev_pos;
  int64_t hurt_end_time = 0;
  int64_t deploy_time = 0;
  std::optional<std::vector<int32_t>> city_pos;
  std::optional<std::vector<int32_t>> deploy_pos;
  std::optional<std::vector<std::optional<TroopHero>>> heros;  // slot 0 is the leader
  int64_t start_time = 0;
  nlohmann::ordered_json status_data;
  nlohmann::ordered_json prev_status_data;
  bool is_completed_back = false;
  std::string action_type;

  template <class V>
  void Visit(V& v) {
    v("aid", aid);
    v("name", name);
    v("guid", guid);
    v("gid", gid);
    v("type", type);
    v("arm_type", arm_type);
    v("status", status);
    v("route", route);
    v("morale", morale);
    v("siege", siege);
    v("speed", speed);
    v("cur_pos", cur_pos);
    v("prev_pos", prev_pos);
    v("hurt_end_time", hurt_end_time);
    v("deploy_time", deploy_time);
    v("city_pos", city_pos);
    v("deploy_pos", deploy_pos);
    v("heros", heros);
    v("start_time", start_time);
    v("status_data", status_data);
    v("prev_status_data", prev_status_data);
    v("is_completed_back", is_completed_back);
    v("action_type", action_type);
  }
};

}  // namespace hm
