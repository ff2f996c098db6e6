#pragma once
// Property set of CallbackAdapt: the text its callback is called with. The callback's
// listeners are added at run time (a prefab sets only "param").
#include <string>

#include "ui/adapt/StringEventField.h"

namespace hm {

struct CallbackAdaptConfig {
  std::string param;
  StringEventField changeCallback;

  template <class V>
  void Visit(V& v) {
    v("param", param);
  }
};

}  // namespace hm
