#pragma once
// Runs layout: immediately for a subtree, or once per frame for the subtrees marked dirty
// (the canvas update runs the pending ones), followed by the queued canvas elements and then
// the graphics marked for a mesh rebuild.
#include <vector>

#include "platform/core/Ref.h"

namespace pf {

class Graphic;
class ICanvasElement;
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
  // Queues a component's own step for the next layout pass, once however often it is queued.
  // An element that is not a component is ignored.
  static void MarkElementForRebuild(ICanvasElement* element);
  // Queues a graphic's mesh for the rebuild after the layout pass, once however often.
  static void MarkGraphicForRebuild(Graphic* graphic);
  // Rebuilds every queued root still alive, then runs Rebuild of the queued elements still
  // alive and active, then rebuilds the meshes of the queued graphics still alive and active.
  // Work queued meanwhile waits for the next pass.
  static void RebuildPending();
  static int pendingCount();
};

}  // namespace pf
