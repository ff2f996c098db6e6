#pragma once
// How the entity, UI and scene services load what they show. This default loader makes
// instances from templates registered in memory, answers plain asset loads from assets
// registered in memory and creates empty scenes; every answer comes on a later frame (through
// MainThread). The asset layer replaces it through BaseComponent::SetAssetLoader. Main thread
// only.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/framework/LoadAssetCallbacks.h"

namespace pf {

class Node;
class Object;
class Scene;
class World;

class AssetLoader {
 public:
  // instance: a new live node (a root of the active scene) or null with an error text.
  using InstanceDone = std::function<void(Node* instance, const std::string& error)>;
  using SceneDone = std::function<void(Scene* scene, const std::string& error)>;
  using UnloadDone = std::function<void(bool ok)>;
  // Builds one instance of a template under no parent.
  using TemplateFactory = std::function<Node*()>;

  AssetLoader();
  virtual ~AssetLoader();
  AssetLoader(const AssetLoader&) = delete;
  AssetLoader& operator=(const AssetLoader&) = delete;

  virtual void LoadInstance(const std::string& asset, int priority, InstanceDone done);
  virtual void LoadScene(World& world, const std::string& asset, int priority, SceneDone done);
  virtual void UnloadScene(World& world, const std::string& asset, UnloadDone done);
  // A plain asset of any type: exactly one of the success and failure callbacks runs, on a
  // later frame. The asset belongs to the loader (it is never handed over).
  virtual void LoadAsset(const std::string& asset, int priority, const LoadAssetCallbacks& callbacks,
                         std::any userData);
  // Takes back a plain asset that LoadAsset handed out and the caller no longer uses. The
  // default loader keeps its assets and does nothing.
  virtual void UnloadAsset(Object* asset);

  // In-memory templates for the default LoadInstance.
  void RegisterTemplate(std::string asset, TemplateFactory factory);
  bool HasTemplate(std::string_view asset) const;
  // In-memory assets for the default LoadAsset (a null asset removes the key).
  void RegisterAsset(std::string asset, std::shared_ptr<Object> object);

  // "Assets/A/B/Name.ext" -> "Name".
  static std::string SceneNameOf(std::string_view asset);

 protected:
  // Runs fn on the main thread at the next drain, unless this loader is gone by then.
  void Later(std::function<void()> fn);

 private:
  std::unordered_map<std::string, TemplateFactory> m_Templates;
  std::unordered_map<std::string, std::shared_ptr<Object>> m_Assets;
  std::shared_ptr<bool> m_kAlive;
};

}  // namespace pf
