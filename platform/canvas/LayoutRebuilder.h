#pragma once
// Runs layout: immediately for a subtree, or once per frame for the subtrees marked dirty
// (the canvas update runs the pending ones, see CanvasUpdateRegistry).
#include <vector>

#include "platform/core/Ref.h"

namespace pf {

class RectTransform;

class LayoutRebuilder {
 public:
  // Inputs of the horizontal axis bottom-up, controllers of it top-down, then the same for
  // the vertical axis. Only nodes with a layout group pass the input step to their children,
  // and only nodes with a layout controller pass the control step to theirs.
  static void ForceRebuildLayoutImmediate(RectTransform* root);
  // Queues the outermost chain of layout groups around rect for the next canvas update.
  // Nothing is queued when neither rect nor any parent group controls layout.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Rebuilds every queued root still alive. Roots queued meanwhile wait for the next pass.
  static void RebuildPending();
  static int pendingCount();
};

}  // namespace pf
