#pragma once
// The player's ten resources and the time of their last update, with access by name.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/records/PointsValueDef.h"

namespace hm {

struct Points {
  PointsValueDef ruby;
  PointsValueDef crystals;
  PointsValueDef sapphire;
  PointsValueDef woods;
  PointsValueDef golds;
  PointsValueDef irons;
  PointsValueDef foods;
  PointsValueDef scrolls;
  PointsValueDef skill_points;
  PointsValueDef exploit;
  int64_t last_update_ts = 0;

  // The resource of that name; null for any other name (see UnknownNameError).
  const PointsValueDef* Get(std::string_view name) const;
  // Stores the three values under the name; any other name does nothing.
  void Set(std::string_view name, int32_t cur, int32_t growth, int32_t limit);
  static std::string UnknownNameError(std::string_view name);

  template <class V>
  void Visit(V& v) {
    v("ruby", ruby);
    v("crystals", crystals);
    v("sapphire", sapphire);
    v("woods", woods);
    v("golds", golds);
    v("irons", irons);
    v("foods", foods);
    v("scrolls", scrolls);
    v("skill_points", skill_points);
    v("exploit", exploit);
    v("last_update_ts", last_update_ts);
  }

 private:
  PointsValueDef* Find(std::string_view name);
};

}  // namespace hm
