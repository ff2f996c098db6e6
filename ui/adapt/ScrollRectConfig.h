#pragma once
// Property set of ScrollRectAdapt, defaults as a new scroll view's.

namespace hm {

struct ScrollRectConfig {
  bool vertical = true;
  bool horizontal = true;

  template <class V>
  void Visit(V& v) {
    v("vertical", vertical);
    v("horizontal", horizontal);
  }
};

}  // namespace hm
