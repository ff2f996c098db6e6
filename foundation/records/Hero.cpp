/*
 * Maps a text name to one of six long fields through Find, which both GetLong and SetLong use, so
 * the names they accept cannot drift apart.
 */
#include "foundation/records/Hero.h"

namespace hm {

int64_t* Hero::Find(std::string_view name) {
  if (name == "guid") return &guid;
  if (name == "troop_guid") return &troop_guid;
  if (name == "last_recover_time") return &last_recover_time;
  if (name == "hurt_end_time") return &hurt_end_time;
  if (name == "used_for") return &used_for;
  if (name == "last_power_ts") return &last_power_ts;
  return nullptr;
}

std::optional<int64_t> Hero::GetLong(std::string_view name) const {
  // The cast only lets Find be shared; nothing is written here.
  const int64_t* p = const_cast<Hero*>(this)->Find(name);
  if (p == nullptr) return std::nullopt;
  return *p;
}

void Hero::SetLong(std::string_view name, int64_t value) {
  if (int64_t* p = Find(name)) *p = value;
}

}  // namespace hm
