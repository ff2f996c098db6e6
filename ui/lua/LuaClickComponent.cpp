/*
 * Pointer events and the frame update share one press record: pointer down starts it, Update adds
 * up the hold time and repeats the long-press function once pressDelay is reached, and pointer up
 * decides whether the press was a click. Registration finds or adds the component on the target
 * node, so both kinds of handler share one pressDelay.
 */
#include "ui/lua/LuaClickComponent.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaPointerEvent.h"

namespace hm {

LuaClickComponent* LuaClickComponent::On(pf::Node* node) {
  if (!node) return nullptr;
  if (auto* c = node->GetComponent<LuaClickComponent>()) return c;
  return node->AddComponent<LuaClickComponent>();
}

LuaClickComponent* LuaClickComponent::RegisterClick(pf::Node* target, pf::LuaFunction func, pf::LuaVarArgs args) {
  LuaClickComponent* c = On(target);
  if (!c) return nullptr;
  c->m_Click = std::move(func);
  c->m_ClickParams = std::move(args.values);
  return c;
}

LuaClickComponent* LuaClickComponent::RegisterClick(pf::Component* target, pf::LuaFunction func,
                                                    pf::LuaVarArgs args) {
  // A null component becomes a null node, so nothing is registered and the caller gets nullptr.
  return RegisterClick(target ? target->node() : nullptr, std::move(func), std::move(args));
}

LuaClickComponent* LuaClickComponent::RegisterLongClick(pf::Node* target, pf::LuaFunction func,
                                                        pf::LuaVarArgs args) {
  LuaClickComponent* c = On(target);
  if (!c) return nullptr;
  c->m_LongClick = std::move(func);
  c->m_LongClickParams = std::move(args.values);
  return c;
}

LuaClickComponent* LuaClickComponent::RegisterLongClick(pf::Component* target, pf::LuaFunction func,
                                                        pf::LuaVarArgs args) {
  return RegisterLongClick(target ? target->node() : nullptr, std::move(func), std::move(args));
}

void LuaClickComponent::Call(const pf::LuaFunction& fn, const pf::LuaArray& args, const pf::PointerEventData* data) {
  if (!fn) return;
  pf::LuaResult r = args.empty() ? fn.Invoke(node()) : fn.Invoke(node(), args, data);
  if (r.failed()) pf::Log::Error(pf::Cat("[LuaClickComponent] ", r.error, "\n", r.stackTrace));
}

void LuaClickComponent::OnPointerDown(pf::PointerEventData& eventData) {
  m_IsPress = true;
  m_TickTime = 0;
  m_PointDownPos = eventData.position;
}

void LuaClickComponent::Update() {
  if (!m_IsPress) return;
  pf::World* w = node() && node()->scene() ? node()->scene()->world() : pf::World::Current();
  float dt = w ? w->clock().deltaTime() : 0.0f;
  m_PressTime += dt;
  if (m_PressTime < pressDelay) return;
  // The frame that reaches pressDelay already counts toward the first interval. The remainder is
  // dropped at each call: with 0.025 s frames the third brings 0.075, the function runs, and
  // counting restarts from 0, not 0.015.
  m_TickTime += dt;
  if (m_TickTime >= CALL_DELTA_TIME) {
    m_TickTime = 0;
    Call(m_LongClick, m_LongClickParams, nullptr);
  }
}

void LuaClickComponent::OnPointerExit(pf::PointerEventData&) {
  m_IsPress = false;
  m_TickTime = 0;
}

void LuaClickComponent::OnPointerUp(pf::PointerEventData& eventData) {
  // Decided before the resets below, because it reads the hold time. The distance limit is strict:
  // an offset of (3, 1) gives 9 + 1 = 10 and is no click.
  bool click = m_PressTime < pressDelay && (eventData.position - m_PointDownPos).sqrMagnitude() < 10.0f;
  m_IsPress = false;
  m_PressTime = 0;
  m_TickTime = 0;
  if (click) Call(m_Click, m_ClickParams, &eventData);
}

void LuaClickComponent::OnDestroy() {
  m_Click = {};
  m_LongClick = {};
  m_ClickParams.clear();
  m_LongClickParams.clear();
}

}  // namespace hm
