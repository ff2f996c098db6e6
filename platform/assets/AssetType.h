#pragma once
// Asset types the asset system can load: a full name (part of cache keys), an instance test
// and a loader from bytes. Built in: "pf.Object" (a prefab for ".prefab" keys, an asset of the
// type registered for the key's extension, a prefab for a key without an extension whose bytes are
// a template (a JSON object with a text "name"), else a text asset), "pf.Node" (prefab template),
// "pf.TextAsset", "pf.SceneInstance" (scenes only).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/Object.h"

namespace pf {

class AssetType {
 public:
  using Loader = std::function<std::unique_ptr<Object>(std::string_view key, std::string bytes)>;

  AssetType(std::string fullName, std::function<bool(const Object*)> isInstance, Loader loader)
      : fullName_(std::move(fullName)), isInstance_(std::move(isInstance)), loader_(std::move(loader)) {}

  const std::string& FullName() const { return fullName_; }
  bool IsInstance(const Object* o) const { return o && isInstance_ && isInstance_(o); }
  // Null when the bytes are not an asset of this type (the loader logs why).
  std::unique_ptr<Object> Load(std::string_view key, std::string bytes) const {
    return loader_ ? loader_(key, std::move(bytes)) : nullptr;
  }

  // Registers (or replaces) the type of C++ class T.
  template <typename T>
  static const AssetType& Register(std::string fullName, Loader loader) {
    return Add(typeid(T), AssetType(std::move(fullName),
                                    [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; },
                                    std::move(loader)));
  }
  // The registered type of T; the general "pf.Object" type when T was never registered.
  template <typename T>
  static const AssetType& Of() {
    return Get(typeid(T));
  }
  static const AssetType& Get(std::type_index type);
  static const AssetType* Find(std::string_view fullName);
  // Makes "pf.Object" load keys ending in `extension` (".png", compared exactly) with the loader
  // of `type`, a registered type; the last registration of an extension stays.
  static void RegisterExtension(std::string extension, const AssetType& type);
  // The type registered for the key's extension, or null.
  static const AssetType* ForExtension(std::string_view key);

 private:
  static const AssetType& Add(std::type_index type, AssetType t);

  std::string fullName_;
  std::function<bool(const Object*)> isInstance_;
  Loader loader_;
};

// The loaded-scene type of scene loads (cache keys of scenes use its name).
struct SceneInstanceTag {};

}  // namespace pf
