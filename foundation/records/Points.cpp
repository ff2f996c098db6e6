/*
 * Finds a resource by its text name for reading through Get and for writing through Set; Find
 * holds the one list of names both accept.
 */
#include "foundation/records/Points.h"

namespace hm {

PointsValueDef* Points::Find(std::string_view name) {
  if (name == "ruby") return &ruby;
  if (name == "crystals") return &crystals;
  if (name == "sapphire") return &sapphire;
  if (name == "woods") return &woods;
  if (name == "golds") return &golds;
  if (name == "irons") return &irons;
  if (name == "foods") return &foods;
  if (name == "scrolls") return &scrolls;
  if (name == "skill_points") return &skill_points;
  if (name == "exploit") return &exploit;
  // The time of the last update is not a resource, so "last_update_ts" also ends here.
  return nullptr;
}

const PointsValueDef* Points::Get(std::string_view name) const {
  // Find needs a non-const object; the result is const again, so callers cannot write through it.
  return const_cast<Points*>(this)->Find(name);
}

void Points::Set(std::string_view name, int32_t cur, int32_t growth, int32_t limit) {
  PointsValueDef* p = Find(name);
  if (p == nullptr) return;
  p->cur = cur;
  p->growth = growth;
  p->limit = limit;
}

std::string Points::UnknownNameError(std::string_view name) {
  return std::string("不存在的资产类型：").append(name).append(", 请检查！");
}

}  // namespace hm
