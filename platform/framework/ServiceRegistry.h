#pragma once
// The framework's component registry: service components register themselves under their
// type when created and are looked up by that type. One component per type. Main thread.
// Types may be incomplete at the lookup site.
#include <cstddef>

namespace pf {

class ServiceRegistry {
 public:
  template <typename T>
  static bool Register(T* service) {
    return RegisterImpl(TypeKey<T>(), service, service);
  }
  // Removes every entry of this service (call from its destructor) and tells the listeners.
  static void Unregister(const void* service);
  // Hears each Unregister, with the service and the typed pointers its entries held (those of
  // a service that never registered: none). Listeners are kept for the whole process.
  using UnregisterListener = void (*)(const void* service, const void* const* typed, std::size_t count);
  static void AddUnregisterListener(UnregisterListener listener);

  template <typename T>
  static T* Get() {
    return static_cast<T*>(GetImpl(TypeKey<T>()));
  }
  static std::size_t Count();

  template <typename T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }

 private:
  static bool RegisterImpl(const void* key, void* typed, const void* owner);
  static void* GetImpl(const void* key);
};

}  // namespace pf
