#pragma once
// Property set of CameraAdapt, defaults as a new camera's.

namespace hm {

struct CameraAdaptConfig {
  float orthographicSize = 5.0f;

  template <class V>
  void Visit(V& v) {
    v("orthographicSize", orthographicSize);
  }
};

}  // namespace hm
