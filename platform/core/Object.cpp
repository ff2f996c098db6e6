/*
 * Gives each object a slot in a chunked generation table and takes it back when the object ends.
 * The constructor copies the slot's current generation into the object, and ReleaseRefs bumps the
 * number in the table before the slot can be reused. One mutex guards the free list, the slot
 * counter and the growth of the table.
 */
#include "platform/core/Object.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/core/Log.h"

namespace pf {
namespace detail {

uint32_t* g_refChunks[kRefMaxChunks] = {};

namespace {
struct SlotTable {
  std::mutex mutex;
  std::vector<uint32_t> free;
  uint32_t next = 0;
};
SlotTable& Slots() {
  static SlotTable* t = new SlotTable();  // outlives static destructors
  return *t;
}
}  // namespace

uint32_t AcquireRefSlot(uint32_t& generation) {
  SlotTable& t = Slots();
  std::lock_guard lock(t.mutex);
  uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = t.next++;
    // Slot 5000 lies in chunk 1 (5000 >> 12) at offset 904 (5000 & 4095).
    uint32_t chunk = slot >> kRefChunkBits;
    if (chunk >= kRefMaxChunks) {
      Log::Fatal("[Object] out of handle slots");
      std::abort();
    }
    if (!g_refChunks[chunk]) {
      g_refChunks[chunk] = new uint32_t[kRefChunkSize];
      for (uint32_t i = 0; i < kRefChunkSize; ++i) g_refChunks[chunk][i] = 1;
    }
  }
  generation = g_refChunks[slot >> kRefChunkBits][slot & (kRefChunkSize - 1)];
  return slot;
}

void ReleaseRefSlot(uint32_t slot) {
  SlotTable& t = Slots();
  std::lock_guard lock(t.mutex);
  uint32_t& g = g_refChunks[slot >> kRefChunkBits][slot & (kRefChunkSize - 1)];
  if (++g == 0) g = 1;
  t.free.push_back(slot);
}

}  // namespace detail

namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(g_nextInstanceId++) {
  refSlot_ = detail::AcquireRefSlot(refGeneration_);
}

Object::Object(const Object& other) : Object(other.name_) {}

Object::~Object() { ReleaseRefs(); }

void Object::ReleaseRefs() {
  destroyed_ = true;
  // A second call, such as the destructor's after an explicit one, must stop here, or the slot
  // would enter the free list twice and be shared by two objects.
  if (refGeneration_ == 0) return;
  detail::ReleaseRefSlot(refSlot_);
  refGeneration_ = 0;  // generations are never 0: new Refs to this object read null
}

}  // namespace pf
