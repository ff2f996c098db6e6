/*
 * Carries the two scroll direction switches between a property set and the node's scroll view.
 * They are independent, so a set can allow both, one or neither; without a scroll view nothing
 * changes.
 */
#include "ui/adapt/ScrollRectAdapt.h"

namespace hm {

void ScrollRectAdapt::RegisterType() { RegisterAdapter<ScrollRectAdapt>("ScrollRectAdapt"); }

void ScrollRectAdapt::ApplyConfig(const ScrollRectConfig& config) {
  pf::ScrollRect* scroll = Adapted("ScrollRectAdapt");
  if (!scroll) return;
  scroll->vertical = config.vertical;
  scroll->horizontal = config.horizontal;
}

void ScrollRectAdapt::CopyProperty(ScrollRectConfig& config) {
  pf::ScrollRect* scroll = Adapted("ScrollRectAdapt");
  if (!scroll) return;
  config.vertical = scroll->vertical;
  config.horizontal = scroll->horizontal;
}

}  // namespace hm
