#pragma once
// Counts the heap through replaced global new/delete: live bytes and allocations. It defines
// the replacement operators, so exactly one source of a benchmark binary includes it (each
// bench_*.cpp is a binary of its own).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace hm::bench::heap {

inline std::atomic<int64_t> g_live{0};
inline std::atomic<int64_t> g_allocations{0};
constexpr std::size_t kHeader = 16;  // keeps the block's size; the alignment of max_align_t

// Bytes held by live allocations.
inline int64_t LiveBytes() { return g_live.load(std::memory_order_relaxed); }
// Allocations made so far.
inline int64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

inline void* Allocate(std::size_t size) {
  auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (raw == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(raw) = size;
  g_live.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return raw + kHeader;
}

inline void Free(void* p) {
  if (p == nullptr) return;
  auto* raw = static_cast<unsigned char*>(p) - kHeader;
  g_live.fetch_sub(static_cast<int64_t>(*reinterpret_cast<std::size_t*>(raw)), std::memory_order_relaxed);
  std::free(raw);
}

}  // namespace hm::bench::heap

void* operator new(std::size_t size) { return hm::bench::heap::Allocate(size); }
void* operator new[](std::size_t size) { return hm::bench::heap::Allocate(size); }
void operator delete(void* p) noexcept { hm::bench::heap::Free(p); }
void operator delete[](void* p) noexcept { hm::bench::heap::Free(p); }
void operator delete(void* p, std::size_t) noexcept { hm::bench::heap::Free(p); }
void operator delete[](void* p, std::size_t) noexcept { hm::bench::heap::Free(p); }
