#pragma once
// The building the server reports on a cell, read from its unit JSON by field name.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hm {

struct Building {
  using Json = nlohmann::ordered_json;

  std::vector<int32_t> center;  // centre cell [x, y]; empty for a one-cell building
  int32_t tid = 0;              // building kind
  int32_t id = 0;               // configuration id ("tiles")
  int32_t indexid = 0;
  int32_t hp = 0;
  int32_t max_hp = 0;
  int32_t owner = 0;  // player id, 0 none
  int64_t gid = 0;    // group id, 0 none
  int32_t deploy_troop_count = 0;
  std::vector<std::array<int32_t, 2>> pos_list;  // footprint cells
  std::vector<int64_t> defend_list;
  Json deploy_troop_list = Json::array();
  int64_t done_time = 0;       // server ms; 0 when complete
  int64_t protected_time = 0;  // server ms at which protection ends
  int64_t time = 0;            // server ms of the record
  int64_t defencer_recover_time = 0;
  Json data;  // free data: "city_lv", "title_lv", "edifice", "name"
  std::string name;

  // A record from a unit object; members missing or of the wrong type keep their defaults
  // (a wrong type logs a warning).
  static Building FromJson(const Json& json);
  // Every field whose name is a member of json takes its value; the others stay.
  void ApplyJson(const Json& json);

  template <class V>
  void Visit(V& v) {
    v("center", center);
    v("tid", tid);
    v("id", id);
    v("indexid", indexid);
    v("hp", hp);
    v("max_hp", max_hp);
    v("owner", owner);
    v("gid", gid);
    v("deploy_troop_count", deploy_troop_count);
    v("pos_list", pos_list);
    v("defend_list", defend_list);
    v("deploy_troop_list", deploy_troop_list);
    v("done_time", done_time);
    v("protected_time", protected_time);
    v("time", time);
    v("defencer_recover_time", defencer_recover_time);
    v("data", data);
    v("name", name);
  }
};

}  // namespace hm
