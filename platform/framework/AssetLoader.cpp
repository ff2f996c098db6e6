/*
 * Answers load and unload requests from in-memory tables, or by calling the World, and reports
 * through callbacks. Each request is wrapped by Later, which posts it to the main thread, so a
 * caller never gets its answer inside its own call. Tables are searched when the posted work runs,
 * so an asset registered after the request but before that point is still found.
 */
#include "platform/framework/AssetLoader.h"

#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace pf {

AssetLoader::AssetLoader() : m_kAlive(std::make_shared<bool>(true)) {}

// Posted work that has not run yet reads this flag and then does nothing.
AssetLoader::~AssetLoader() { *m_kAlive = false; }

void AssetLoader::Later(std::function<void()> fn) {
  // The posted function holds the flag weakly and tests it before fn, because fn may capture a
  // loader that no longer exists.
  std::weak_ptr<bool> alive = m_kAlive;
  MainThread::Post([alive, fn = std::move(fn)] {
    auto a = alive.lock();
    if (a && *a) fn();
  });
}

void AssetLoader::RegisterTemplate(std::string asset, TemplateFactory factory) {
  m_Templates[std::move(asset)] = std::move(factory);
}

bool AssetLoader::HasTemplate(std::string_view asset) const {
  return m_Templates.count(std::string(asset)) != 0;
}

void AssetLoader::LoadInstance(const std::string& asset, int priority, InstanceDone done) {
  (void)priority;
  Later([this, asset, done = std::move(done)] {
    auto it = m_Templates.find(asset);
    // An entry with an empty factory is reported as not found, since calling it would throw.
    if (it == m_Templates.end() || !it->second) {
      done(nullptr, "Asset '" + asset + "' is not found.");
      return;
    }
    Node* n = it->second();
    if (n == nullptr) {
      done(nullptr, "Asset '" + asset + "' can not be instantiated.");
      return;
    }
    done(n, {});
  });
}

void AssetLoader::LoadScene(World& world, const std::string& asset, int priority, SceneDone done) {
  (void)priority;
  World* w = &world;
  Later([w, asset, done = std::move(done)] {
    Scene* scene = w->CreateScene(SceneNameOf(asset), asset);
    if (scene == nullptr) {
      done(nullptr, "Scene '" + asset + "' can not be created.");
      return;
    }
    done(scene, {});
  });
}

void AssetLoader::UnloadScene(World& world, const std::string& asset, UnloadDone done) {
  World* w = &world;
  Later([w, asset, done = std::move(done)] {
    Scene* scene = w->GetSceneByPath(asset);
    // The null test comes first, so an unknown path reports false without reaching UnloadScene.
    done(scene != nullptr && w->UnloadScene(scene));
  });
}

void AssetLoader::RegisterAsset(std::string asset, std::shared_ptr<Object> object) {
  if (object) {
    m_Assets[std::move(asset)] = std::move(object);
  } else {
    m_Assets.erase(asset);
  }
}

void AssetLoader::LoadAsset(const std::string& asset, int priority, const LoadAssetCallbacks& callbacks,
                            std::any userData) {
  (void)priority;
  Later([this, asset, callbacks, userData = std::move(userData)] {
    auto it = m_Assets.find(asset);
    if (it == m_Assets.end()) {
      // Both callbacks are optional; a missing one is skipped.
      if (callbacks.LoadAssetFailureCallback) {
        callbacks.LoadAssetFailureCallback(asset, LoadResourceStatus::NotExist, "Asset '" + asset + "' is not found.",
                                           userData);
      }
      return;
    }
    // Held while the callback runs, should it replace the entry.
    std::shared_ptr<Object> held = it->second;
    if (callbacks.LoadAssetSuccessCallback) callbacks.LoadAssetSuccessCallback(asset, held.get(), 0.0f, userData);
  });
}

std::string AssetLoader::SceneNameOf(std::string_view asset) {
  // The directory is cut off before the dot is searched, so a dot in a folder name does no harm:
  // "a.b/Main" gives "Main", and "a/Main.v2.ext" gives "Main.v2".
  auto slash = asset.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? asset : asset.substr(slash + 1);
  auto dot = file.find_last_of('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

void AssetLoader::UnloadAsset(Object*) {}

}  // namespace pf
