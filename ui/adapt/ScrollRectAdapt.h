#pragma once
// Adapts the scroll directions of the node's scroll view. Prefab type "ScrollRectAdapt".
#include "platform/canvas/ScrollRect.h"
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/ScrollRectConfig.h"

namespace hm {

class ScrollRectAdapt : public AdaptBase<ScrollRectConfig, pf::ScrollRect> {
 public:
  static void RegisterType();

  void ApplyConfig(const ScrollRectConfig& config) override;
  void CopyProperty(ScrollRectConfig& config) override;
};

}  // namespace hm
