#pragma once
// Per-type pools of reusable objects. Acquire takes a free instance (or makes one), Release
// clears it and puts it back. Thread-safe: each type's free list has its own lock.
#include <atomic>
#include <cstddef>
#include <type_traits>
#include <string>
#include <typeindex>
#include <vector>

namespace pf {

class ReferencePool;

class IReference {
 public:
  IReference() = default;
  // A copy is a new instance: in no pool yet.
  IReference(const IReference&) noexcept {}
  IReference& operator=(const IReference&) noexcept { return *this; }
  virtual ~IReference() = default;
  // Resets the instance when it goes back to its pool.
  virtual void Clear() = 0;

 private:
  friend class ReferencePool;
  // Set by the release that takes the instance back, cleared by the Acquire that hands it
  // out: a second release finds it set and is refused, from any thread.
  std::atomic<bool> m_bInPool{false};
  void* m_pCollection = nullptr;  // the pool of its type, once it has been through one
};

// Counters of one type's pool.
struct ReferencePoolInfo {
  std::string TypeName;
  std::size_t UnusedCount = 0;   // free instances
  std::size_t UsingCount = 0;    // acquired and not yet released
  std::size_t AcquireCount = 0;  // Acquire calls
  std::size_t ReleaseCount = 0;  // accepted Release calls
  std::size_t AddCount = 0;      // instances constructed by the pool
};

class ReferencePool {
 public:
  template <typename T>
  static T* Acquire() {
    static_assert(std::is_base_of_v<IReference, T>, "T must derive from pf::IReference");
    static void* const collection = CollectionOf(typeid(T));
    IReference* r = AcquireImpl(collection, [] { return static_cast<IReference*>(new T()); });
    return static_cast<T*>(r);
  }

  // Clears the instance and returns it to the pool of its dynamic type. Null, or an instance
  // already in its pool, is refused with an error line.
  static void Release(IReference* reference);

  template <typename T>
  static ReferencePoolInfo GetInfo() {
    return GetInfo(typeid(T));
  }
  static ReferencePoolInfo GetInfo(std::type_index type);
  static std::vector<ReferencePoolInfo> GetAllInfos();

  // Deletes every free instance of every type and resets the counters (tests, shutdown).
  // Instances in use stay with their holders.
  static void ClearAll();

 private:
  static void* CollectionOf(std::type_index type);
  static IReference* AcquireImpl(void* collection, IReference* (*make)());
};

}  // namespace pf
