#pragma once
// Calls Lua functions on click and long press of its node (which must be a ray-cast target).
// A click is a release before pressDelay within 3.16 px (squared distance under 10) of the
// press: func(node, args, pointer) — func(node) without arguments. A hold past pressDelay
// calls the long-press function every 0.06 s of frame time: func(node, args, nil) — func(node)
// without arguments. args is the argument list given at registration, as one sequence table;
// the pointer is the one table form of LuaPointerEvent.h.
#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaStack.h"

namespace hm {

class LuaClickComponent : public pf::Component,
                          public pf::IPointerDownHandler,
                          public pf::IPointerUpHandler,
                          public pf::IPointerExitHandler {
 public:
  static constexpr float CALL_DELTA_TIME = 0.06f;

  LuaClickComponent() = default;
  LuaClickComponent(const LuaClickComponent& other) : pf::Component(other), pressDelay(other.pressDelay) {}

  // On the target's node (added when missing); replaces the earlier function and arguments.
  static LuaClickComponent* RegisterClick(pf::Node* target, pf::LuaFunction func, pf::LuaVarArgs args);
  static LuaClickComponent* RegisterClick(pf::Component* target, pf::LuaFunction func, pf::LuaVarArgs args);
  static LuaClickComponent* RegisterLongClick(pf::Node* target, pf::LuaFunction func, pf::LuaVarArgs args);
  static LuaClickComponent* RegisterLongClick(pf::Component* target, pf::LuaFunction func, pf::LuaVarArgs args);

  void OnPointerDown(pf::PointerEventData& eventData) override;
  void OnPointerUp(pf::PointerEventData& eventData) override;
  void OnPointerExit(pf::PointerEventData& eventData) override;
  void Update() override;
  void OnDestroy() override;

  float pressDelay = 1.0f;

 private:
  static LuaClickComponent* On(pf::Node* node);
  void Call(const pf::LuaFunction& fn, const pf::LuaArray& args, const pf::PointerEventData* data);

  pf::Vec2 m_PointDownPos;
  bool m_IsPress = false;
  float m_PressTime = 0;
  float m_TickTime = 0;
  pf::LuaFunction m_Click;
  pf::LuaFunction m_LongClick;
  pf::LuaArray m_ClickParams;
  pf::LuaArray m_LongClickParams;
};

}  // namespace hm
