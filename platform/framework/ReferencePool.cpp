/*
 * Keeps one Collection of free instances and counters per type, in a registry that creates them on
 * demand. Acquire pops a free instance or constructs one; Release clears it and pushes it back.
 * Collections are never removed, so the raw pointers cached in Acquire and in each instance stay
 * valid, even after ClearAll. Where both locks are held, the registry's is taken first.
 */
#include "platform/framework/ReferencePool.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/core/Log.h"

namespace pf {
namespace {

struct Collection {
  std::mutex lock;
  std::vector<IReference*> free;
  ReferencePoolInfo info;

  ~Collection() {
    for (IReference* r : free) delete r;
  }
};

struct Registry {
  std::mutex lock;
  std::map<std::type_index, std::unique_ptr<Collection>> collections;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry();  // outlives static destructors of pooled users
  return *registry;
}

Collection& GetCollection(std::type_index type) {
  Registry& reg = GetRegistry();
  std::lock_guard<std::mutex> guard(reg.lock);
  auto& slot = reg.collections[type];
  if (!slot) {
    slot = std::make_unique<Collection>();
    slot->info.TypeName = type.name();
  }
  return *slot;
}

}  // namespace

void* ReferencePool::CollectionOf(std::type_index type) { return &GetCollection(type); }

// Starting empty, two acquires and one release give AcquireCount 2, AddCount 2, UsingCount 1 and
// UnusedCount 1; a third acquire reuses the free instance, so AddCount stays 2 and UsingCount
// becomes 2.
IReference* ReferencePool::AcquireImpl(void* collection, IReference* (*make)()) {
  Collection& c = *static_cast<Collection*>(collection);
  IReference* r = nullptr;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    ++c.info.AcquireCount;
    ++c.info.UsingCount;
    if (!c.free.empty()) {
      r = c.free.back();
      c.free.pop_back();
      c.info.UnusedCount = c.free.size();
      r->m_bInPool.store(false, std::memory_order_relaxed);
      return r;
    }
    ++c.info.AddCount;
  }
  // Constructed outside the lock, so a constructor may itself acquire from this pool without
  // deadlock.
  r = make();
  r->m_pCollection = &c;
  return r;
}

void ReferencePool::Release(IReference* reference) {
  if (reference == nullptr) {
    Log::Error("[ReferencePool.Release] Reference is invalid.");
    return;
  }
  // The atomic exchange lets just one of two competing releases see false and go on.
  if (reference->m_bInPool.exchange(true, std::memory_order_acq_rel)) {
    // Its pool is looked up afresh: the first release may still be setting m_pCollection.
    Collection& c = GetCollection(typeid(*reference));
    std::string name;
    {
      std::lock_guard<std::mutex> guard(c.lock);
      name = c.info.TypeName;
    }
    Log::Error(Cat("[ReferencePool.Release] The reference of type '", name, "' has been released already."));
    return;
  }
  // The instance is this caller's until it is in the free list: its pool and Clear need no lock
  // (Clear may release other references).
  if (reference->m_pCollection == nullptr) reference->m_pCollection = &GetCollection(typeid(*reference));
  Collection& c = *static_cast<Collection*>(reference->m_pCollection);
  reference->Clear();
  std::lock_guard<std::mutex> guard(c.lock);
  c.free.push_back(reference);
  c.info.UnusedCount = c.free.size();
  ++c.info.ReleaseCount;
  // UsingCount can already be zero, for example when ClearAll ran while this instance was out; an
  // unsigned decrement would wrap round.
  if (c.info.UsingCount > 0) --c.info.UsingCount;
}

ReferencePoolInfo ReferencePool::GetInfo(std::type_index type) {
  Collection& c = GetCollection(type);
  std::lock_guard<std::mutex> guard(c.lock);
  return c.info;
}

std::vector<ReferencePoolInfo> ReferencePool::GetAllInfos() {
  // Pointers are gathered first so that the registry isn't locked while each pool is read. The
  // result isn't one snapshot across all types.
  std::vector<Collection*> all;
  {
    Registry& reg = GetRegistry();
    std::lock_guard<std::mutex> guard(reg.lock);
    for (auto& [type, c] : reg.collections) all.push_back(c.get());
  }
  std::vector<ReferencePoolInfo> out;
  for (Collection* c : all) {
    std::lock_guard<std::mutex> guard(c->lock);
    out.push_back(c->info);
  }
  return out;
}

// Destructors run here under both locks, so a pooled type's destructor must not call back into the
// pool.
void ReferencePool::ClearAll() {
  Registry& reg = GetRegistry();
  std::lock_guard<std::mutex> guard(reg.lock);
  for (auto& [type, c] : reg.collections) {
    std::lock_guard<std::mutex> inner(c->lock);
    for (IReference* r : c->free) delete r;
    c->free.clear();
    std::string name = c->info.TypeName;
    c->info = ReferencePoolInfo{};
    c->info.TypeName = name;
  }
}

}  // namespace pf
