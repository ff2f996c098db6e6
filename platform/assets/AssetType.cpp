/*
 * Keeps one process-wide table of asset types, looked up by C++ type, by full name or by the
 * extension of a key, and the built-in loaders that turn bytes into objects. Lookups hold the
 * table's mutex only while they search, and loaders run after it is dropped. The general type acts
 * as the dispatcher: it chooses a loader from the key's ending and, for keys with no extension,
 * from the bytes themselves.
 */
#include "platform/assets/AssetType.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/assets/PrefabLoader.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace pf {
namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Cuts only the last dot of the last path segment: "ui/title.en.txt" gives "title.en".
std::string FileName(std::string_view key) {
  size_t slash = key.rfind('/');
  std::string_view f = slash == std::string_view::npos ? key : key.substr(slash + 1);
  size_t dot = f.rfind('.');
  return std::string(dot == std::string_view::npos ? f : f.substr(0, dot));
}

// Looks at the last segment alone, so the dot in "v1.2/hero" does not count as an extension.
bool HasExtension(std::string_view key) {
  const size_t slash = key.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? key : key.substr(slash + 1);
  return file.find('.') != std::string_view::npos;
}

// A template file: a JSON object with a text "name", the root node of a prefab.
bool IsTemplateText(std::string_view bytes) {
  // Rejects text that does not open with a brace before paying for a full parse.
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || bytes[first] != '{') return false;
  // The false argument turns parse exceptions off; malformed text yields a discarded value, which
  // fails the is_object() test.
  const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
  if (!doc.is_object()) return false;
  auto name = doc.find("name");
  return name != doc.end() && name->is_string();
}

std::unique_ptr<Object> LoadPrefab(std::string_view key, std::string bytes) {
  auto node = PrefabLoader::Parse(bytes, key);
  return node;
}

std::unique_ptr<Object> LoadText(std::string_view key, std::string bytes) {
  return std::make_unique<TextAsset>(FileName(key), std::move(bytes));
}

// The mutex guards both maps. Entries of byType sit in their own allocations and are not erased,
// so the bare pointers in byExtension and object can refer to them.
struct Types {
  std::mutex mutex;
  std::map<std::type_index, std::unique_ptr<AssetType>> byType;
  std::map<std::string, const AssetType*, std::less<>> byExtension;
  const AssetType* object = nullptr;
};

// Built on first use, so registration from another file's static initializer works in any link
// order, and never deleted, so it outlives static destruction.
Types& T() {
  static Types* t = [] {
    auto* types = new Types();
    auto add = [types](std::type_index ti, AssetType a) {
      auto p = std::make_unique<AssetType>(std::move(a));
      const AssetType* raw = p.get();
      types->byType[ti] = std::move(p);
      return raw;
    };
    types->object = add(typeid(Object),
                        AssetType("pf.Object", [](const Object* o) { return o != nullptr; },
                                  [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
                                    // Tested before the extension table, so registering ".prefab"
                                    // does not change how the general type loads such keys.
                                    if (EndsWith(key, ".prefab")) return LoadPrefab(key, std::move(bytes));
                                    if (const AssetType* t = AssetType::ForExtension(key)) {
                                      return t->Load(key, std::move(bytes));
                                    }
                                    // Keys without an extension name their asset by address, as
                                    // the map's model keys do: a template file is a template.
                                    if (!HasExtension(key) && IsTemplateText(bytes)) {
                                      return LoadPrefab(key, std::move(bytes));
                                    }
                                    // Also reached by keys with an unregistered extension, even if
                                    // the bytes would pass as a template: "hero.json" becomes text
                                    // unless ".json" is registered.
                                    return LoadText(key, std::move(bytes));
                                  }));
    add(typeid(Node), AssetType("pf.Node", [](const Object* o) { return dynamic_cast<const Node*>(o); },
                                LoadPrefab));
    add(typeid(TextAsset),
        AssetType("pf.TextAsset", [](const Object* o) { return dynamic_cast<const TextAsset*>(o); }, LoadText));
    // With neither test nor loader, IsInstance is false for every object and Load returns null.
    add(typeid(SceneInstanceTag), AssetType("pf.SceneInstance", nullptr, nullptr));
    return types;
  }();
  return *t;
}

}  // namespace

const AssetType& AssetType::Add(std::type_index type, AssetType a) {
  Types& t = T();
  std::lock_guard lock(t.mutex);
  auto& slot = t.byType[type];
  if (slot) {
    *slot = std::move(a);  // keeps references handed out earlier valid
  } else {
    slot = std::make_unique<AssetType>(std::move(a));
  }
  return *slot;
}

const AssetType& AssetType::Get(std::type_index type) {
  Types& t = T();
  std::lock_guard lock(t.mutex);
  auto it = t.byType.find(type);
  return it == t.byType.end() ? *t.object : *it->second;
}

const AssetType* AssetType::Find(std::string_view fullName) {
  Types& t = T();
  std::lock_guard lock(t.mutex);
  // Full names are not checked for duplicates; the first match in type_index order wins.
  for (auto& [ti, a] : t.byType) {
    if (a->FullName() == fullName) return a.get();
  }
  return nullptr;
}

void AssetType::RegisterExtension(std::string extension, const AssetType& type) {
  // ForExtension searches with the dot included, so an entry stored as "png" could never match.
  if (extension.empty() || extension.front() != '.') {
    Log::Error(Cat("[AssetType] Not an extension: ", extension));
    return;
  }
  Types& t = T();
  std::lock_guard lock(t.mutex);
  // Keeps the address, so pass a reference obtained from Register or Get, not a local AssetType.
  t.byExtension[std::move(extension)] = &type;
}

const AssetType* AssetType::ForExtension(std::string_view key) {
  const size_t slash = key.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  Types& t = T();
  std::lock_guard lock(t.mutex);
  auto it = t.byExtension.find(file.substr(dot));
  return it == t.byExtension.end() ? nullptr : it->second;
}

}  // namespace pf
