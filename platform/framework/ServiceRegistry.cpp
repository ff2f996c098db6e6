/*
 * Holds one flat list of entries, searched from the front by type key, and a list of listeners
 * told about removals. A service's entries are added by Register and leave together in Unregister.
 * Both lists are plain statics without a lock, so calls must stay on one thread.
 */
#include "platform/framework/ServiceRegistry.h"

#include <vector>

#include "platform/core/Log.h"

namespace pf {
namespace {

struct Entry {
  const void* key;
  void* typed;
  // The address given to Register. Unregister compares raw addresses, so it must be passed this
  // same one.
  const void* owner;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

// Never destroyed: services that end during static destruction still reach it.
std::vector<ServiceRegistry::UnregisterListener>& Listeners() {
  static auto* listeners = new std::vector<ServiceRegistry::UnregisterListener>();
  return *listeners;
}

}  // namespace

bool ServiceRegistry::RegisterImpl(const void* key, void* typed, const void* owner) {
  if (typed == nullptr) {
    Log::Error("[ServiceRegistry.Register] Component is invalid.");
    return false;
  }
  // The first registration of a type wins; a later one is refused and changes nothing.
  for (const Entry& e : Entries()) {
    if (e.key == key) {
      Log::Error("[ServiceRegistry.Register] A component of this type is already registered.");
      return false;
    }
  }
  Entries().push_back(Entry{key, typed, owner});
  return true;
}

void ServiceRegistry::Unregister(const void* service) {
  // Collected before the erase, because the listeners need the pointers afterwards. By the time
  // they are called, Get no longer finds the service.
  std::vector<const void*> typed;
  for (const Entry& e : Entries()) {
    if (e.owner == service) typed.push_back(e.typed);
  }
  std::erase_if(Entries(), [service](const Entry& e) { return e.owner == service; });
  for (UnregisterListener listener : Listeners()) listener(service, typed.data(), typed.size());
}

void ServiceRegistry::AddUnregisterListener(UnregisterListener listener) {
  if (listener == nullptr) return;
  for (UnregisterListener l : Listeners()) {
    // Adding the same function twice has no effect, so each listener is called once per
    // Unregister.
    if (l == listener) return;
  }
  Listeners().push_back(listener);
}

void* ServiceRegistry::GetImpl(const void* key) {
  for (const Entry& e : Entries()) {
    if (e.key == key) return e.typed;
  }
  return nullptr;
}

std::size_t ServiceRegistry::Count() { return Entries().size(); }

}  // namespace pf
