#pragma once
// An invisible touch area: a graphic whose mesh stays empty, still hit by the canvas ray casts.
#include "platform/canvas/Graphic.h"

namespace hm {

class QF_EmptyRaycast : public pf::Graphic {
 protected:
  void OnPopulateMesh(pf::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace hm
