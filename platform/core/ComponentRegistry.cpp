/*
 * Holds one process-wide table from component names to types and from types to their factory,
 * copier and remapper. Registration fills it under a mutex; Create, Copy and Remap look up a
 * function under that mutex and call it after release. Copy and Remap select by dynamic type, so a
 * component held by base reference still finds its own entry.
 */
#include "platform/core/ComponentRegistry.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/core/Log.h"

namespace pf {
namespace {

struct Entry {
  std::string name;
  ComponentRegistry::Factory factory;
  ComponentRegistry::Copier copier;
  ComponentRegistry::Remapper remapper;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::type_index, std::less<>> byName;
  std::unordered_map<std::type_index, Entry> byType;
};

Registry& Reg() {
  // Never deleted, so it stays usable while other static objects are destroyed.
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

void ComponentRegistry::Add(std::string_view name, std::type_index type, Factory factory, Copier copier,
                            Remapper remapper) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  // The latest registration wins the name. The earlier type keeps its entry in byType, so NameOf
  // still returns the name for it.
  if (it != r.byName.end() && it->second != type) {
    Log::Warning(Cat("[ComponentRegistry.Register] ", name, " registered again for another type"));
    it->second = type;
  } else if (it == r.byName.end()) {
    r.byName.emplace(std::string(name), type);
  }
  // Completes an entry that AddCopier may have made earlier, and replaces its copier.
  Entry& e = r.byType[type];
  e.name = std::string(name);
  e.factory = std::move(factory);
  e.copier = std::move(copier);
  e.remapper = std::move(remapper);
}

void ComponentRegistry::AddCopier(std::type_index type, Copier copier) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  Entry& e = r.byType[type];
  // A copier already present stays, so a custom one given to Register is not lost when
  // AddComponent later offers the plain copy.
  if (!e.copier) e.copier = std::move(copier);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  Factory f;
  {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    // The function is copied out because the mutex is not recursive: a factory that used the
    // registry under the lock would deadlock.
    if (it != r.byName.end()) f = r.byType[it->second].factory;
  }
  if (!f) {
    Log::Warning(Cat("[ComponentRegistry.Create] unknown component type: ", name));
    return nullptr;
  }
  return f();
}

bool ComponentRegistry::IsRegistered(std::string_view name) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.byName.find(name) != r.byName.end();
}

std::unique_ptr<Component> ComponentRegistry::Copy(const Component& c) {
  Copier copier;
  {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(typeid(c));
    if (it != r.byType.end()) copier = it->second.copier;
  }
  if (!copier) {
    Log::Warning(Cat("[ComponentRegistry.Copy] cannot copy component ", typeid(c).name(), " of ", c.name()));
    return nullptr;
  }
  return copier(c);
}

void ComponentRegistry::Remap(Component& c, const CloneMap& map) {
  Remapper remapper;
  {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byType.find(typeid(c));
    if (it != r.byType.end()) remapper = it->second.remapper;
  }
  if (remapper) remapper(c, map);
}

std::string ComponentRegistry::NameOf(std::type_index type) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.byType.find(type);
  // Also empty for a type known only through AddCopier, whose entry has no name.
  return it == r.byType.end() ? std::string() : it->second.name;
}

std::string ComponentRegistry::NameOf(const Component& c) { return NameOf(typeid(c)); }

}  // namespace pf
