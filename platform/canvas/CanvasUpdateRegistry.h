#pragma once
// Canvas elements waiting for the next canvas update. Canvas::ForceUpdateCanvases runs it: the
// pre-layout step of every registered element, the pending layout rebuilds and the layout step,
// the post-layout step, then LayoutComplete. Elements are held by Ref: one destroyed, disabled
// or unregistered before its step is skipped. Elements registered during an update wait for
// the next one. Graphics queued for a mesh rebuild are rebuilt after the layout steps.
#include <vector>

#include "platform/canvas/LayoutInterfaces.h"

namespace pf {

class Graphic;

class CanvasUpdateRegistry {
 public:
  // Queues a component's steps for the next update, once however often it is registered; false
  // for an element that is not a live component.
  static bool RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
  static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
  // Queues a graphic's mesh for the rebuild after the layout steps, once however often.
  static void RegisterCanvasElementForGraphicRebuild(Graphic* graphic);
  // True while an update runs its layout steps.
  static bool IsRebuildingLayout();
  static void PerformUpdate();
};

}  // namespace pf
