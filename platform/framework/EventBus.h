#pragma once
// Event dispatch by int id. Subscribe/Unsubscribe/Check/FireNow/Drain run on the main
// thread; Fire may be called from any thread and queues the event for the next Drain.
// Every event handed to Fire/FireNow must come from ReferencePool::Acquire: after its
// handlers have run it is released to its pool (also when nobody hears it or a handler throws).
#include <array>
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/framework/BaseEventArgs.h"
#include "platform/framework/EventHandler.h"

namespace pf {

class EventBus {
 public:
  EventBus() = default;
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;
  virtual ~EventBus();

  // Handlers of one id run in subscription order. The same handler twice is refused.
  void Subscribe(int id, const EventHandler& handler);
  void Unsubscribe(int id, const EventHandler& handler);
  bool Check(int id, const EventHandler& handler) const;
  // The text-tag forms: the id is TextHash(tag).
  void Subscribe(std::string_view tag, const EventHandler& handler);
  void Unsubscribe(std::string_view tag, const EventHandler& handler);
  bool Check(std::string_view tag, const EventHandler& handler) const;

  // Queues the event (thread-safe). Null logs "Event is invalid.".
  void Fire(void* sender, BaseEventArgs* e);
  // Dispatches at once on the calling thread and releases the event.
  void FireNow(void* sender, BaseEventArgs* e);

  // Dispatches queued events until the queue is empty, including events fired by handlers
  // meanwhile (after those queued before them). Returns how many were dispatched. The queue
  // is taken in batches, one lock each, never held across a dispatch.
  int Drain();

  // Releases every queued event without dispatch and drops all handlers.
  void Shutdown();

  std::size_t EventCount() const;         // queued events
  std::size_t EventHandlerCount(int id) const;  // live handlers of an id
  std::size_t EventHandlerCount() const;  // live handlers of all ids

  // Expires when the bus is destroyed (for EventSubscription).
  std::weak_ptr<const bool> LifeToken() const { return m_kLife; }

 private:
  struct Entry {
    EventHandler handler;
    bool alive = true;
  };
  // Deque: appends during dispatch keep references to the running entries valid.
  using HandlerList = std::deque<Entry>;
  struct Node {
    void* sender = nullptr;
    BaseEventArgs* e = nullptr;
  };

  void HandleEvent(void* sender, BaseEventArgs* e);
  HandlerList* FindList(int id);
  void ForgetLists();
  void Compact();

  std::shared_ptr<const bool> m_kLife = std::make_shared<const bool>(true);
  std::unordered_map<int, HandlerList> m_Handlers;
  // Lists of recently dispatched ids, by a multiplicative hash of the id, so a dispatch seldom
  // pays the map's lookup. Points only at lists in m_Handlers: emptied whenever one is erased.
  struct CacheSlot {
    int id = 0;
    HandlerList* list = nullptr;
  };
  static constexpr int kCacheBits = 6;
  std::array<CacheSlot, std::size_t{1} << kCacheBits> m_ListCache{};
  int m_iDispatchDepth = 0;
  bool m_bNeedCompact = false;

  // Events fired and not yet taken by a drain. The drain swaps the queue with its emptied
  // batch, so both keep their capacity and steady state does not allocate.
  mutable std::mutex m_QueueLock;
  std::vector<Node> m_Queue;
  // The batch being dispatched (main thread only; nested drains share it). m_BatchLeft mirrors
  // its undispatched count for EventCount on any thread.
  std::vector<Node> m_Batch;
  std::size_t m_BatchPos = 0;
  std::atomic<std::size_t> m_BatchLeft{0};
};

}  // namespace pf
