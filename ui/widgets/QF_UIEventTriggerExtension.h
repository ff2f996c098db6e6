#pragma once
// A press-and-hold repeater over the event trigger of its node. While enabled it has two
// entries in the trigger's list, pointer down and pointer up, and calls the callbacks stored
// under "OnPointerDown" and "OnPointerUp" (with the event data), "OnLongPressStart" at the
// first frame step of a press, "OnLongPressUpdate" whenever more than
// m_LongPressUpdateTriggerInterval s of holding passed since the last one, and
// "OnLongPressEnd" at the first frame step after the release (these three without event
// data). Enabling starts with no callbacks; disabling removes the two entries it added and
// nothing else of the trigger's list. A node without an event trigger gets one.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/canvas/EventTrigger.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaStack.h"

namespace hm {

class QF_UIEventTriggerExtension : public pf::Component {
 public:
  using Callback = std::function<void(pf::BaseEventData*)>;

  float m_LongPressUpdateTriggerInterval = 0.3f;

  // Stores the callback under the key, in place of an earlier one.
  void RegistCallback(const std::string& key, Callback callback);
  // fn(event, args): the pointer event, nil for the long-press keys.
  void RegistCallbackLua(const std::string& key, pf::LuaFunction fn, pf::LuaVarArgs args);

  pf::EventTrigger* eventTrigger() const { return m_EventTrigger.Get(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(pf::BaseEventData& eventData);
  void OnPointerUp(pf::BaseEventData& eventData);

 private:
  void AddEntry(pf::EventTriggerType kind, void (QF_UIEventTriggerExtension::*handler)(pf::BaseEventData&));
  void Fire(const std::string& key, pf::BaseEventData* eventData);

  pf::Ref<pf::EventTrigger> m_EventTrigger;
  std::map<pf::EventTriggerType, std::shared_ptr<pf::EventTrigger::Entry>> m_EntriesDict;
  std::map<std::string, Callback> m_Callbacks;
  bool m_IsPointDown = false;
  float m_PointDownTimeline = 0;
  bool m_LongPressStartFlag = false;
  float m_LongPressUpdateTimeline = 0;
};

}  // namespace hm
