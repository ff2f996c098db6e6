/*
 * Makes the orientation adapters, their manager and UISafeArea known to the prefab loader in one
 * call. The work runs under a process-wide once flag, so a repeated call does nothing and a
 * concurrent one waits until the first has finished. A new adapter type needs its own line here.
 */
#include "ui/adapt/AdaptTypes.h"

#include <mutex>

#include "ui/adapt/AdaptManager.h"
#include "ui/adapt/AnimatorAdapt.h"
#include "ui/adapt/CallbackAdapt.h"
#include "ui/adapt/CameraAdapt.h"
#include "ui/adapt/CanvasAdapt.h"
#include "ui/adapt/GridLayoutGroupAdapt.h"
#include "ui/adapt/RectTransformAdapt.h"
#include "ui/adapt/ScrollRectAdapt.h"
#include "ui/adapt/TransformAdapt.h"
#include "ui/adapt/UISafeArea.h"

namespace hm {

void AdaptTypes::Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    AdaptManager::RegisterType();
    AnimatorAdapt::RegisterType();
    CallbackAdapt::RegisterType();
    CameraAdapt::RegisterType();
    CanvasAdapt::RegisterType();
    GridLayoutGroupAdapt::RegisterType();
    RectTransformAdapt::RegisterType();
    ScrollRectAdapt::RegisterType();
    TransformAdapt::RegisterType();
    UISafeArea::RegisterType();
  });
}

}  // namespace hm
