#pragma once
// Cell panel buttons per cell type (1 shows a button).
#include <cstdint>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct GridClickConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"scene", "grid_ui_click"};

  int32_t type{};
  std::vector<int32_t> buttonType{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("type", type);
    v("buttonType", buttonType);
  }
};

}  // namespace hm
