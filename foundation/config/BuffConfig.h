/*
 * Describes a buff row of the "heroes" table's "buffs" view, whose Visit reads the base id first
 * and then the buff's own members.
 */
#pragma once
// A buff, keyed by text.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct BuffConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"heroes", "buffs"};

  // Under ConfigRowReader null reads as no value here, while null for displayType fails the row.
  std::optional<int32_t> spellId{};
  std::string name{};
  std::string scriptId{};
  std::string type{};
  std::string icon{};
  std::string asset{};
  std::string triggerAsset{};
  int32_t displayType{};
  std::string description{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("spellId", spellId);
    v("name", name);
    v("scriptId", scriptId);
    v("type", type);
    v("icon", icon);
    v("asset", asset);
    v("triggerAsset", triggerAsset);
    v("displayType", displayType);
    v("description", description);
  }
};

}  // namespace hm
