#pragma once
// The role of a component told when its node's rectangle changes size: the node's own size
// delta, anchors or pivot changed, or a parent it stretches with changed size.

namespace pf {

class IRectSizeChangedHandler {
 public:
  virtual ~IRectSizeChangedHandler() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

}  // namespace pf
