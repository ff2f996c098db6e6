#pragma once
// A scene light: switched on and off through the component's enabled flag; the culling mask
// selects the layers it lights.
#include "platform/core/Component.h"

namespace hm {

class Light : public pf::Component {
 public:
  static void RegisterType();

  int cullingMask = -1;  // every layer
};

}  // namespace hm
