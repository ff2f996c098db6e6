/*
 * Keeps a list of handlers per id and delivers events to them, either at once through FireNow or
 * from a locked queue that Drain empties in batches. Both routes end in HandleEvent, which gives
 * the event back to ReferencePool afterwards. While a dispatch runs, removed handlers are only
 * marked dead, and the outermost dispatch compacts the lists when it ends. FindList caches
 * pointers to the lists, so erasing one must clear that cache too.
 */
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
      // A dead entry can equal a live one when a handler was removed and subscribed again within
      // one dispatch, so dead entries are passed over.
      if (!list[i].alive || !(list[i].handler == handler)) continue;
      if (m_iDispatchDepth > 0) {
        // A running walk may still reach this entry: it skips dead ones.
        list[i].alive = false;
        m_bNeedCompact = true;
      } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (list.empty()) {
          m_Handlers.erase(it);
          ForgetLists();
        }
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
  m_Queue.push_back(Node{sender, e});
}

void EventBus::FireNow(void* sender, BaseEventArgs* e) {
  if (e == nullptr) {
    Log::Warning("Event is invalid.");
    return;
  }
  HandleEvent(sender, e);
}

int EventBus::Drain() {
  int n = 0;
  for (;;) {
    // Nested drains share this position. If A and B are queued and A's handler fires C, B still
    // goes before C and the call returns 3; had A's handler drained instead, the inner call would
    // return 2 and the outer 1.
    if (m_BatchPos == m_Batch.size()) {
      m_Batch.clear();
      m_BatchPos = 0;
      std::lock_guard<std::mutex> guard(m_QueueLock);
      if (m_Queue.empty()) return n;
      m_Batch.swap(m_Queue);
      // Stored under the queue lock, so EventCount cannot run between the swap and this update and
      // miss the whole batch.
      m_BatchLeft.store(m_Batch.size(), std::memory_order_relaxed);
    }
    // Taken out of the batch before dispatch: a handler may drain or shut the bus down.
    const Node node = m_Batch[m_BatchPos++];
    m_BatchLeft.store(m_Batch.size() - m_BatchPos, std::memory_order_relaxed);
    HandleEvent(node.sender, node.e);
    ++n;
  }
}

void EventBus::HandleEvent(void* sender, BaseEventArgs* e) {
  // Declared first so that it is destroyed last: the event stays valid through each handler and is
  // released on the early return as well.
  struct ReleaseGuard {
    BaseEventArgs* e;
    ~ReleaseGuard() { ReferencePool::Release(e); }
  } release{e};

  const int id = e->Id();
  HandlerList* found = FindList(id);
  if (found == nullptr) return;
  HandlerList& list = *found;  // stays in place: lists are only erased at depth 0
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
  // A handler may call FireNow, which nests another walk; entries may move only once the outermost
  // walk is over.
  if (m_iDispatchDepth == 0 && m_bNeedCompact) Compact();
}

EventBus::HandlerList* EventBus::FindList(int id) {
  // The top six bits of the product pick one of 64 slots: id 1 lands in slot 39, id 2 in slot 15.
  // Ids that collide simply replace each other.
  CacheSlot& slot = m_ListCache[(static_cast<uint32_t>(id) * 2654435769u) >> (32 - kCacheBits)];
  // The null test matters because an empty slot carries id 0, which would otherwise match a real
  // id 0.
  if (slot.list != nullptr && slot.id == id) return slot.list;
  auto it = m_Handlers.find(id);
  // A miss is not cached, so a later Subscribe for this id needs no cache reset.
  if (it == m_Handlers.end()) return nullptr;
  slot = CacheSlot{id, &it->second};
  return slot.list;
}

void EventBus::ForgetLists() { m_ListCache.fill(CacheSlot{}); }

void EventBus::Compact() {
  m_bNeedCompact = false;
  ForgetLists();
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
  // The rest of a batch being drained goes first (the drain then finds it empty), then the queue.
  std::vector<Node> queued(m_Batch.begin() + static_cast<std::ptrdiff_t>(m_BatchPos), m_Batch.end());
  m_Batch.clear();
  m_BatchPos = 0;
  {
    std::lock_guard<std::mutex> guard(m_QueueLock);
    queued.insert(queued.end(), m_Queue.begin(), m_Queue.end());
    m_Queue.clear();
    m_BatchLeft.store(0, std::memory_order_relaxed);
  }
  // Released outside the lock. An event being dispatched right now is not among these, since
  // m_BatchPos has already passed it; HandleEvent releases it.
  for (const Node& node : queued) ReferencePool::Release(node.e);
  if (m_iDispatchDepth > 0) {
    // The lists must survive for the walk in progress, which skips the dead entries and compacts
    // at the end.
    for (auto& [id, list] : m_Handlers) {
      for (Entry& entry : list) entry.alive = false;
    }
    m_bNeedCompact = true;
  } else {
    m_Handlers.clear();
    ForgetLists();
  }
}

std::size_t EventBus::EventCount() const {
  std::lock_guard<std::mutex> guard(m_QueueLock);
  return m_Queue.size() + m_BatchLeft.load(std::memory_order_relaxed);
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
