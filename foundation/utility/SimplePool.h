#pragma once
// Object pool: Spawn reuses the most recently recycled object first; objects idle for
// autoDestroyTime seconds are destroyed by Tick. T is a handle type that tests false when
// missing (a pointer, smart pointer or pf::Ref). Main thread only.
#include <any>
#include <functional>
#include <list>
#include <memory>
#include <type_traits>
#include <vector>

#include "foundation/utility/IPoolObjectRecycle.h"
#include "foundation/utility/IPoolObjectSpawn.h"
#include "platform/core/Log.h"

namespace hm {

template <typename T>
class SimplePool {
 public:
  using NewHandler = std::function<T(const std::any& data)>;
  using SpawnHandler = std::function<void(T& instance, const std::any& data)>;
  using RecycleHandler = std::function<void(T& instance, const std::any& data)>;
  using DestroyHandler = std::function<void(T& instance)>;

  struct InactiveInstanceWrapper {
    T instance;
    float inactiveTime = 0.0f;
  };

  SimplePool() = default;
  SimplePool(const SimplePool&) = delete;
  SimplePool& operator=(const SimplePool&) = delete;
  ~SimplePool() { Dispose(); }

  void InitDelegates(NewHandler onNew, SpawnHandler onSpawn, RecycleHandler onRecycle,
                     DestroyHandler onDestroyInstance) {
    newHandler = std::move(onNew);
    spawnHandler = std::move(onSpawn);
    recycleHandler = std::move(onRecycle);
    destroyHandler = std::move(onDestroyInstance);
    IsInited = true;
  }

  // A missing T when the pool was never initialised or is disposed.
  T Spawn(const std::any& data = {}) {
    if (!IsInited) {
      pf::Log::Error("[对象池] 调用 Spawn 之前需要先初始化");
      return T{};
    }
    if (IsDisposed) {
      pf::Log::Error("[对象池] Spawn on a disposed pool");
      return T{};
    }
    T instance{};
    // Idle handles whose object was destroyed meanwhile (a pf::Ref reads null) are dropped.
    while (!instance && !inactiveInstances.empty()) {
      instance = std::move(inactiveInstances.back().instance);
      inactiveInstances.pop_back();
    }
    if (!instance && newHandler) instance = newHandler(data);
    if (spawnHandler) spawnHandler(instance, data);
    if (auto* s = As<IPoolObjectSpawn>(instance)) s->OnAfterSpawn();
    return instance;
  }

  // An instance that is already idle in the pool is refused.
  void Recycle(T instance, const std::any& data = {}) {
    if (!IsInited) {
      pf::Log::Error("[对象池] 调用 Recycle 之前需要先初始化");
      return;
    }
    if (!instance) {
      pf::Log::Error("[对象池] 传入参数为 null");
      return;
    }
    if (IsDisposed) {
      pf::Log::Error("[对象池] Recycle on a disposed pool");
      return;
    }
    for (const auto& e : inactiveInstances) {
      if (e.instance == instance) {
        pf::Log::Error("[对象池] Recycle refused: the instance is already in the pool");
        return;
      }
    }
    if (auto* r = As<IPoolObjectRecycle>(instance)) r->OnBeforeRecycle();
    if (recycleHandler) recycleHandler(instance, data);
    inactiveInstances.push_back({std::move(instance), 0.0f});
  }

  void Tick(float dt) {
    if (!IsInited || IsDisposed) return;
    clearBuffer.clear();
    std::list<InactiveInstanceWrapper> expired;
    for (auto it = inactiveInstances.begin(); it != inactiveInstances.end();) {
      it->inactiveTime += dt;
      auto next = std::next(it);
      if (it->inactiveTime >= autoDestroyTime) expired.splice(expired.end(), inactiveInstances, it);
      it = next;
    }
    // Taken out of the idle list first, so a destroy callback may use the pool.
    for (auto& e : expired) clearBuffer.push_back(&e);
    for (auto* e : clearBuffer) {
      if (destroyHandler) destroyHandler(e->instance);
    }
    clearBuffer.clear();
  }

  // Only the first call acts.
  void Dispose() {
    if (IsDisposed) return;
    IsDisposed = true;
    if (onDestroy) {
      auto callback = std::move(onDestroy);
      onDestroy = nullptr;
      callback(*this);
    }
    std::list<InactiveInstanceWrapper> idle = std::move(inactiveInstances);
    inactiveInstances.clear();
    DestroyHandler destroy = std::move(destroyHandler);
    spawnHandler = nullptr;
    recycleHandler = nullptr;
    destroyHandler = nullptr;
    if (destroy) {
      for (auto& e : idle) destroy(e.instance);
    }
  }

  int InactiveCount() const { return static_cast<int>(inactiveInstances.size()); }

  float autoDestroyTime = 10.0f;
  std::function<void(SimplePool&)> onDestroy;
  bool IsInited = false;
  bool IsDisposed = false;

 private:
  template <typename I>
  static I* As(T& instance) {
    if constexpr (std::is_pointer_v<T>) {
      if constexpr (std::is_polymorphic_v<std::remove_pointer_t<T>>) {
        return dynamic_cast<I*>(instance);
      } else {
        return nullptr;
      }
    } else if constexpr (requires { instance.get(); }) {
      using P = std::remove_cvref_t<decltype(*instance.get())>;
      if constexpr (std::is_polymorphic_v<P>) {
        return dynamic_cast<I*>(instance.get());
      } else {
        return nullptr;
      }
    } else if constexpr (requires { instance.Get(); }) {
      using P = std::remove_cvref_t<decltype(*instance.Get())>;
      if constexpr (std::is_polymorphic_v<P>) {
        return dynamic_cast<I*>(instance.Get());
      } else {
        return nullptr;
      }
    } else {
      return nullptr;
    }
  }

  std::list<InactiveInstanceWrapper> inactiveInstances;  // oldest first
  std::vector<InactiveInstanceWrapper*> clearBuffer;
  NewHandler newHandler;
  SpawnHandler spawnHandler;
  RecycleHandler recycleHandler;
  DestroyHandler destroyHandler;
};

}  // namespace hm
