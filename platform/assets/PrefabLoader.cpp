/*
 * Builds a detached node tree from prefab JSON in two passes. Fill walks the document, creating
 * nodes and components and queueing each component with a pointer to its JSON; only when the tree
 * is complete does Build apply the queued fields, in the order they were queued. Most faults cost
 * only the part concerned and a warning, but a root that is not an object or nesting that is too
 * deep gives null. Load and Parse both end in FromJson, which uses a fresh Builder for each
 * prefab. The table of extra transform keys is shared by all loads and has its own mutex.
 */
#include "platform/assets/PrefabLoader.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/assets/ComponentFields.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

using Json = nlohmann::json;

// Maps a JSON key, such as one naming a special kind of transform, to the component type to create
// for it. Hold the mutex for any access to the map.
struct TransformKeys {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> types;  // key -> component type
};

TransformKeys& Keys() {
  static TransformKeys* k = new TransformKeys();
  return *k;
}

// Both pointers are borrowed: component belongs to the tree being built and fields points into the
// JSON document, so both must stay alive and in place until Build has applied the queue.
struct Pending {
  Component* component;
  std::string type;
  const Json* fields;
};

class Builder {
 public:
  explicit Builder(std::string source) : source_(std::move(source)) {}

  std::unique_ptr<Node> Build(const Json& doc) {
    if (!doc.is_object()) {
      Log::Error(Cat("[PrefabLoader] Malformed prefab (root is not an object): ", source_));
      return nullptr;
    }
    auto root = Node::CreateDetached(NameOf(doc));
    // On failure the partial tree is dropped with root, and the queue, which still points into it,
    // is not touched again.
    if (!Fill(*root, doc, 0)) return nullptr;
    PrefabContext ctx{root.get(), source_};
    // Applied only now so that the context offers the finished tree, including nodes that come
    // later in the document than the component being filled.
    for (const auto& p : pending_) ComponentFields::Apply(*p.component, p.type, *p.fields, ctx);
    return root;
  }

 private:
  std::string NameOf(const Json& n) {
    auto it = n.find("name");
    if (it == n.end()) return "Node";
    if (!it->is_string()) {
      Log::Warning(Cat("[PrefabLoader] Node name is not text in ", source_));
      return "Node";
    }
    return it->get<std::string>();
  }

  // Returns false only for excessive depth, and each level passes that up at once, so the whole
  // prefab fails. Anything else that is malformed is logged, and the node keeps what it had.
  bool Fill(Node& node, const Json& n, int depth) {
    // The root counts as depth 0, so kMaxDepth + 1 levels are accepted.
    if (depth > PrefabLoader::kMaxDepth) {
      Log::Error(Cat("[PrefabLoader] Malformed prefab (nested deeper than ", PrefabLoader::kMaxDepth,
                     "): ", source_));
      return false;
    }
    if (auto it = n.find("layer"); it != n.end()) {
      // Stays -1 when the value is neither an integer nor a string, so the range check below
      // handles a wrong type and a bad number alike. Valid layers are 0 to 31.
      int layer = -1;
      if (it->is_number_integer()) layer = it->get<int>();
      if (it->is_string()) layer = Layers::NameToLayer(it->get_ref<const std::string&>());
      if (layer >= 0 && layer < 32) {
        node.SetLayer(layer);
      } else {
        Log::Warning(Cat("[PrefabLoader] Bad layer ", it->dump(), " on ", node.name(), " in ", source_));
      }
    }
    if (auto it = n.find("tag"); it != n.end()) {
      if (it->is_string()) {
        node.SetTag(it->get<std::string>());
      } else {
        Log::Warning(Cat("[PrefabLoader] Bad tag on ", node.name(), " in ", source_));
      }
    }
    // Comes before the component list, so a special transform is attached ahead of the node's
    // other components and its fields are applied before theirs.
    BuildTransform(node, n);
    if (auto it = n.find("components"); it != n.end()) {
      if (!it->is_array()) {
        Log::Warning(Cat("[PrefabLoader] 'components' is not a list on ", node.name(), " in ", source_));
      } else {
        for (const auto& c : *it) AddComponent(node, c);
      }
    }
    if (auto it = n.find("children"); it != n.end()) {
      if (!it->is_array()) {
        Log::Warning(Cat("[PrefabLoader] 'children' is not a list on ", node.name(), " in ", source_));
      } else {
        for (const auto& ch : *it) {
          if (!ch.is_object()) {
            Log::Warning(Cat("[PrefabLoader] Child of ", node.name(), " is not an object in ", source_));
            continue;
          }
          Node* child = Node::Create(NameOf(ch), &node);
          if (!child) continue;
          if (!Fill(*child, ch, depth + 1)) return false;
        }
      }
    }
    // Last, so that children keep their own active flags below an inactive parent.
    if (auto it = n.find("active"); it != n.end()) {
      if (it->is_boolean()) {
        node.SetActive(it->get<bool>());
      } else {
        Log::Warning(Cat("[PrefabLoader] Bad 'active' on ", node.name(), " in ", source_));
      }
    }
    return true;
  }

  // Picks at most one transform description for the node. Registered keys are tried in
  // alphabetical order and the first usable one wins; if none is usable, the built-in "transform"
  // key supplies fields for the transform the node already has.
  void BuildTransform(Node& node, const Json& n) {
    std::map<std::string, std::string, std::less<>> keys;
    {
      std::lock_guard lock(Keys().mutex);
      // Works on a copy so that the lock is not held while components are created and attached.
      keys = Keys().types;
    }
    for (const auto& [key, type] : keys) {
      auto it = n.find(key);
      if (it == n.end()) continue;
      if (!it->is_object()) {
        Log::Warning(Cat("[PrefabLoader] '", key, "' is not an object on ", node.name(), " in ", source_));
        continue;
      }
      auto c = ComponentRegistry::Create(type);
      // The type is looked up by name only now, so a key registered with an unknown type or one
      // that is no Transform shows up here, and the search goes on with the next key.
      if (!c || !dynamic_cast<Transform*>(c.get())) {
        Log::Warning(Cat("[PrefabLoader] '", key, "' needs a Transform type, ", type, " is not one, in ",
                         source_));
        continue;
      }
      Component* attached = node.AddComponent(std::move(c));
      pending_.push_back({attached, type, &*it});
      if (n.contains("transform")) {
        Log::Warning(Cat("[PrefabLoader] '", key, "' and 'transform' both on ", node.name(), " in ",
                         source_, "; 'transform' ignored"));
      }
      // Leaving here is what makes the first match final: remaining registered keys and
      // "transform" are not read.
      return;
    }
    if (auto it = n.find("transform"); it != n.end()) {
      if (it->is_object()) {
        pending_.push_back({node.transform(), "Transform", &*it});
      } else {
        Log::Warning(Cat("[PrefabLoader] 'transform' is not an object on ", node.name(), " in ", source_));
      }
    }
  }

  void AddComponent(Node& node, const Json& c) {
    // For a value that is not an object, end() is just a placeholder; the test below checks
    // is_object again before it looks at the iterator.
    auto type = c.is_object() ? c.find("type") : c.end();
    if (!c.is_object() || type == c.end() || !type->is_string()) {
      Log::Warning(Cat("[PrefabLoader] Component without a type on ", node.name(), " in ", source_));
      return;
    }
    const std::string& name = type->get_ref<const std::string&>();
    if (!ComponentRegistry::IsRegistered(name)) {
      Log::Warning(Cat("[PrefabLoader] Unknown component type '", name, "' on ", node.name(), " in ",
                       source_));
      return;
    }
    auto comp = ComponentRegistry::Create(name);
    if (!comp) return;
    Component* attached = node.AddComponent(std::move(comp));
    // Queues the whole component object, "type" included, as the source of its fields.
    pending_.push_back({attached, name, &c});
  }

  std::string source_;
  std::vector<Pending> pending_;
};

}  // namespace

void PrefabLoader::RegisterTransformKey(std::string key, std::string componentType) {
  // BuildTransform handles this name itself as the fallback, so it may not be registered as well.
  if (key == "transform") {
    Log::Error("[PrefabLoader.RegisterTransformKey] 'transform' is built in");
    return;
  }
  std::lock_guard lock(Keys().mutex);
  // Registering a key again replaces its type. Prefabs built afterwards see the change, while a
  // node whose copy of the table is already taken does not.
  Keys().types.insert_or_assign(std::move(key), std::move(componentType));
}

std::unique_ptr<Node> PrefabLoader::FromJson(const Json& doc, std::string_view source) {
  return Builder(std::string(source)).Build(doc);
}

std::unique_ptr<Node> PrefabLoader::Parse(std::string_view text, std::string_view source) {
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    Log::Error(Cat("[PrefabLoader] Malformed prefab (bad JSON): ", source));
    return nullptr;
  }
  // doc is a local, which is enough because FromJson applies all queued fields before it returns.
  return FromJson(doc, source);
}

std::unique_ptr<Node> PrefabLoader::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

std::unique_ptr<Node> PrefabLoader::Load(std::string_view key, const ContentStore& store) {
  auto text = store.ReadText(key);
  if (!text) {
    Log::Error(Cat("[PrefabLoader] Prefab not found: ", key));
    return nullptr;
  }
  // The key doubles as the source name in the log lines of the later steps.
  return Parse(*text, key);
}

}  // namespace pf
