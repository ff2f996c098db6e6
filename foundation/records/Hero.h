#pragma once
// One of the player's heroes; hurt_end_time is in server milliseconds.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/records/Attr.h"
#include "foundation/records/PlayerMap.h"
#include "foundation/records/WildAdd.h"

namespace hm {

struct Hero {
  // A class record: a JSON null in its place leaves the record absent.
  static constexpr bool kClassRecord = true;

  int32_t uniqueid = 0;
  int32_t tid = 0;
  int32_t star = 0;
  int32_t level = 0;
  int32_t exp = 0;
  int32_t power = 0;
  Attr attr;
  int32_t rarity = 0;
  int32_t free_points = 0;
  std::optional<PlayerMap<std::vector<int32_t>>> skills;
  std::optional<PlayerMap<int32_t>> equips;
  int32_t hp = 0;
  int32_t hurt_val = 0;
  std::optional<std::vector<int64_t>> awake;
  std::optional<WildAdd> wild_add;
  int64_t guid = 0;
  int64_t troop_guid = 0;
  int64_t last_recover_time = 0;
  int64_t hurt_end_time = 0;
  int64_t used_for = 0;
  int64_t last_power_ts = 0;

  // The long fields by name: guid, troop_guid, last_recover_time, hurt_end_time, used_for,
  // last_power_ts. Reading another name gives no value (see UnknownNameError); writing one
  // does nothing.
  std::optional<int64_t> GetLong(std::string_view name) const;
  void SetLong(std::string_view name, int64_t value);
  static constexpr std::string_view UnknownNameError = "不存在的数据！请检查";

  template <class V>
  void Visit(V& v) {
    v("uniqueid", uniqueid);
    v("tid", tid);
    v("star", star);
    v("level", level);
    v("exp", exp);
    v("power", power);
    v("attr", attr);
    v("rarity", rarity);
    v("free_points", free_points);
    v("skills", skills);
    v("equips", equips);
    v("hp", hp);
    v("hurt_val", hurt_val);
    v("awake", awake);
    v("wild_add", wild_add);
    v("guid", guid);
    v("troop_guid", troop_guid);
    v("last_recover_time", last_recover_time);
    v("hurt_end_time", hurt_end_time);
    v("used_for", used_for);
    v("last_power_ts", last_power_ts);
  }

 private:
  int64_t* Find(std::string_view name);
};

}  // namespace hm
