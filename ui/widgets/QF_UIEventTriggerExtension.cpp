/*
 * Turns pointer down and up events into a press state, which Update reads once per frame to fire
 * the long-press callbacks. OnEnable puts two entries into the trigger's list; OnDisable takes
 * them out again and clears the state. Callbacks have to be registered after OnEnable, since it
 * empties their map.
 */
#include "ui/widgets/QF_UIEventTriggerExtension.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "ui/lua/LuaPointerEvent.h"
#include "ui/widgets/QF_LuaCallback.h"

namespace hm {

void QF_UIEventTriggerExtension::RegistCallback(const std::string& key, Callback callback) {
  m_Callbacks[key] = std::move(callback);
}

void QF_UIEventTriggerExtension::RegistCallbackLua(const std::string& key, pf::LuaFunction fn, pf::LuaVarArgs args) {
  // An empty Lua function unregisters the key.
  if (!fn) {
    m_Callbacks.erase(key);
    return;
  }
  RegistCallback(key, [callback = QF_LuaCallback(std::move(fn), std::move(args))](pf::BaseEventData* d) {
    callback.Call(static_cast<const pf::PointerEventData*>(dynamic_cast<pf::PointerEventData*>(d)));
  });
}

void QF_UIEventTriggerExtension::AddEntry(pf::EventTriggerType kind,
                                          void (QF_UIEventTriggerExtension::*handler)(pf::BaseEventData&)) {
  pf::EventTrigger* trigger = m_EventTrigger.Get();
  if (!trigger) return;
  auto& entry = m_EntriesDict[kind];
  if (!entry) entry = trigger->AddEntry(kind);
  // The listener holds a Ref, not a bare pointer, so an event that comes after this component is
  // gone does nothing.
  entry->callback.AddListener([self = pf::Ref<QF_UIEventTriggerExtension>(this), handler](pf::BaseEventData& d) {
    if (QF_UIEventTriggerExtension* e = self.Get()) (e->*handler)(d);
  });
}

void QF_UIEventTriggerExtension::OnEnable() {
  m_EntriesDict.clear();
  m_Callbacks.clear();
  if (node() && !m_EventTrigger) {
    m_EventTrigger = node()->GetComponent<pf::EventTrigger>();
    if (!m_EventTrigger) m_EventTrigger = node()->AddComponent<pf::EventTrigger>();
  }
  AddEntry(pf::EventTriggerType::PointerDown, &QF_UIEventTriggerExtension::OnPointerDown);
  AddEntry(pf::EventTriggerType::PointerUp, &QF_UIEventTriggerExtension::OnPointerUp);
}

void QF_UIEventTriggerExtension::OnDisable() {
  if (pf::EventTrigger* trigger = m_EventTrigger.Get()) {
    // Entries are matched by identity, not by kind, so this has to run before m_EntriesDict is
    // cleared.
    std::erase_if(trigger->triggers, [this](const std::shared_ptr<pf::EventTrigger::Entry>& e) {
      return std::any_of(m_EntriesDict.begin(), m_EntriesDict.end(), [&e](const auto& kv) { return kv.second == e; });
    });
  }
  m_EntriesDict.clear();
  m_Callbacks.clear();
  m_IsPointDown = false;
  m_PointDownTimeline = 0;
  // The flag drops without firing OnLongPressEnd, so a press cut off by disabling gets no end
  // callback.
  m_LongPressStartFlag = false;
  m_LongPressUpdateTimeline = 0;
}

void QF_UIEventTriggerExtension::Fire(const std::string& key, pf::BaseEventData* eventData) {
  auto it = m_Callbacks.find(key);
  if (it == m_Callbacks.end() || !it->second) return;
  const Callback fn = it->second;  // it may replace itself
  fn(eventData);
}

void QF_UIEventTriggerExtension::OnPointerDown(pf::BaseEventData& eventData) {
  m_IsPointDown = true;
  m_PointDownTimeline = 0;
  Fire("OnPointerDown", &eventData);
}

void QF_UIEventTriggerExtension::OnPointerUp(pf::BaseEventData& eventData) {
  m_IsPointDown = false;
  m_PointDownTimeline = 0;
  m_LongPressUpdateTimeline = 0;
  Fire("OnPointerUp", &eventData);
}

void QF_UIEventTriggerExtension::Update() {
  if (m_IsPointDown) m_PointDownTimeline += pf::World::Current() ? pf::World::Current()->clock().deltaTime() : 0;
  // A press and release between two updates fire neither start nor end, as the flag was never set.
  if (!m_IsPointDown) {
    if (m_LongPressStartFlag) {
      m_LongPressStartFlag = false;
      Fire("OnLongPressEnd", nullptr);
    }
  } else if (!m_LongPressStartFlag) {
    m_LongPressStartFlag = true;
    Fire("OnLongPressStart", nullptr);
  } else if (m_LongPressUpdateTimeline < m_PointDownTimeline &&
             m_PointDownTimeline - m_LongPressUpdateTimeline > m_LongPressUpdateTriggerInterval) {
    // Marks the time reached, so the excess is not carried over: at an interval of 0.3 and frames
    // of 0.125 s, updates come at 0.375 and 0.75.
    m_LongPressUpdateTimeline = m_PointDownTimeline;
    Fire("OnLongPressUpdate", nullptr);
  }
}

}  // namespace hm
