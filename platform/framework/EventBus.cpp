#include "platform/framework/EventBus.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/TextHash.h"

namespace pf {

EventBus::~EventBus() { Shutdown(); }

void EventBus::Subscribe(int id, const EventHandler& handler) {
  if (!handler.IsValid()) {
    Log::Warning("Event handler is invalid.");
    return;
  }
  if (Check(id, handler)) {
    Log::Warning(Cat("Event '", id, "' not allow duplicate handler."));
    return;
  }
  m_Handlers[id].push_back(Entry{handler, true});
}

void EventBus::Unsubscribe(int id, const EventHandler& handler) {
  if (!handler.IsValid()) {
    Log::Warning("Event handler is invalid.");
    return;
  }
  auto it = m_Handlers.find(id);
  if (it != m_Handlers.end()) {
    HandlerList& list = it->second;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].alive || !(list[i].handler == handler)) continue;
      if (m_iDispatchDepth > 0) {
        // A running walk may still reach this entry: it skips dead ones.
        list[i].alive = false;
        m_bNeedCompact = true;
      } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (list.empty()) m_Handlers.erase(it);
      }
      return;
    }
  }
  Log::Warning(Cat("Event '", id, "' not exists specified handler."));
}

bool EventBus::Check(int id, const EventHandler& handler) const {
  auto it = m_Handlers.find(id);
  if (it == m_Handlers.end()) return false;
  for (const Entry& entry : it->second) {
    if (entry.alive && entry.handler == handler) return true;
  }
  return false;
}

void EventBus::Subscribe(std::string_view tag, const EventHandler& handler) {
  Subscribe(TextHash(tag), handler);
}

void EventBus::Unsubscribe(std::string_view tag, const EventHandler& handler) {
  Unsubscribe(TextHash(tag), handler);
}

bool EventBus::Check(std::string_view tag, const EventHandler& handler) const {
  return Check(TextHash(tag), handler);
}

void EventBus::Fire(void* sender, BaseEventArgs* e) {
  if (e == nullptr) {
    Log::Warning("Event is invalid.");
    return;
  }
  std::lock_guard<std::mutex> guard(m_QueueLock);
  if (m_Count == m_Ring.size()) {
    // Grow, unrolling the ring so the order is kept.
    std::vector<Node> grown(std::max<std::size_t>(16, m_Ring.size() * 2));
    for (std::size_t i = 0; i < m_Count; ++i) grown[i] = m_Ring[(m_Head + i) & (m_Ring.size() - 1)];
    m_Ring.swap(grown);
    m_Head = 0;
  }
  m_Ring[(m_Head + m_Count) & (m_Ring.size() - 1)] = Node{sender, e};
  ++m_Count;
}

void EventBus::FireNow(void* sender, BaseEventArgs* e) {
  if (e == nullptr) {
    Log::Warning("Event is invalid.");
    return;
  }
  HandleEvent(sender, e);
}

bool EventBus::PopFront(Node& out) {
  std::lock_guard<std::mutex> guard(m_QueueLock);
  if (m_Count == 0) return false;
  out = m_Ring[m_Head];
  m_Ring[m_Head] = Node{};
  m_Head = (m_Head + 1) & (m_Ring.size() - 1);
  --m_Count;
  return true;
}

int EventBus::Drain() {
  // The lock is taken per pop, never across a dispatch: handlers may fire, and other
  // threads can append while the drain runs.
  int n = 0;
  Node node;
  while (PopFront(node)) {
    HandleEvent(node.sender, node.e);
    ++n;
  }
  return n;
}

void EventBus::HandleEvent(void* sender, BaseEventArgs* e) {
  struct ReleaseGuard {
    BaseEventArgs* e;
    ~ReleaseGuard() { ReferencePool::Release(e); }
  } release{e};

  const int id = e->Id();
  auto it = m_Handlers.find(id);
  if (it == m_Handlers.end()) return;
  HandlerList& list = it->second;  // stays in place: lists are only erased at depth 0
  const std::size_t count = list.size();  // handlers added during this dispatch wait
  ++m_iDispatchDepth;
  for (std::size_t i = 0; i < count; ++i) {
    if (!list[i].alive) continue;
    try {
      list[i].handler(sender, *e);
    } catch (const std::exception& ex) {
      Log::Error(Cat("[EventBus.HandleEvent] Handler of event '", id, "' failed: ", ex.what()));
    } catch (...) {
      Log::Error(Cat("[EventBus.HandleEvent] Handler of event '", id, "' failed."));
    }
  }
  --m_iDispatchDepth;
  if (m_iDispatchDepth == 0 && m_bNeedCompact) Compact();
}

void EventBus::Compact() {
  m_bNeedCompact = false;
  for (auto it = m_Handlers.begin(); it != m_Handlers.end();) {
    std::erase_if(it->second, [](const Entry& entry) { return !entry.alive; });
    if (it->second.empty()) {
      it = m_Handlers.erase(it);
    } else {
      ++it;
    }
  }
}

void EventBus::Shutdown() {
  Node node;
  while (PopFront(node)) ReferencePool::Release(node.e);
  if (m_iDispatchDepth > 0) {
    for (auto& [id, list] : m_Handlers) {
      for (Entry& entry : list) entry.alive = false;
    }
    m_bNeedCompact = true;
  } else {
    m_Handlers.clear();
  }
}

std::size_t EventBus::EventCount() const {
  std::lock_guard<std::mutex> guard(m_QueueLock);
  return m_Count;
}

std::size_t EventBus::EventHandlerCount(int id) const {
  auto it = m_Handlers.find(id);
  if (it == m_Handlers.end()) return 0;
  return static_cast<std::size_t>(
      std::count_if(it->second.begin(), it->second.end(), [](const Entry& e) { return e.alive; }));
}

std::size_t EventBus::EventHandlerCount() const {
  std::size_t n = 0;
  for (const auto& [id, list] : m_Handlers) n += EventHandlerCount(id);
  return n;
}

}  // namespace pf
