#pragma once
// Relays pointer down, up, move and click on its node to the callbacks Lua registers; each
// gets the pointer event (in Lua, the one pointer table form). Pointer down logs the pointer id.
#include <functional>

#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Component.h"

namespace hm {

class Draggable : public pf::Component,
                  public pf::IPointerDownHandler,
                  public pf::IPointerUpHandler,
                  public pf::IPointerMoveHandler,
                  public pf::IPointerClickHandler {
 public:
  using PointerCallback = std::function<void(pf::PointerEventData*)>;

  PointerCallback pointDown;
  PointerCallback pointMove;
  PointerCallback pointUp;
  PointerCallback pointClick;

  void RgisetPointerDown(PointerCallback fn) { pointDown = std::move(fn); }
  void RgisetPointerMove(PointerCallback fn) { pointMove = std::move(fn); }
  void RgisetPointerUp(PointerCallback fn) { pointUp = std::move(fn); }
  void RgisetPointerClick(PointerCallback fn) { pointClick = std::move(fn); }
  void ClearAllPointEvent();

  void OnPointerDown(pf::PointerEventData& eventData) override;
  void OnPointerUp(pf::PointerEventData& eventData) override;
  void OnPointerMove(pf::PointerEventData& eventData) override;
  void OnPointerClick(pf::PointerEventData& eventData) override;
  void OnDestroy() override { ClearAllPointEvent(); }
};

}  // namespace hm
