/*
 * Adds entries to the trigger list and runs those whose kind matches an incoming event.
 */
#include "platform/canvas/EventTrigger.h"

namespace pf {

std::shared_ptr<EventTrigger::Entry> EventTrigger::AddEntry(EventTriggerType kind) {
  auto entry = std::make_shared<Entry>();
  entry->eventID = kind;
  triggers.push_back(entry);
  return entry;
}

void EventTrigger::Run(EventTriggerType kind, BaseEventData& eventData) {
  // A snapshot: callbacks may change the list.
  const auto entries = triggers;
  // An entry removed by an earlier callback still runs in this pass, and one added waits for the
  // next event.
  for (const auto& e : entries)
    if (e && e->eventID == kind) e->callback.Invoke(eventData);
}

}  // namespace pf
