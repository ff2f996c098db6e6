#pragma once
// The addressable asset system: loads assets and scenes by key or label through handles, over
// the ContentStore (shipped content) and content catalogs (labels, bundles, remote updates).
//
// Keys resolve through the loaded catalogs, latest first; a key no catalog names is shipped
// content read from the ContentStore. A catalog entry may put a key into a bundle; a bundle
// whose location (after the location rewrite) is a URL is downloaded, and used only when its
// SHA-256 matches the catalog; otherwise the load logs an error and falls back to the shipped
// copy of the key, failing when there is none. Other bundle locations are content keys
// (bundles packaged under StreamingAssetsPath()).
//
// Completions run on the main thread: local work on the next MainThread drain (the start of
// the next World::Step), downloads on the drain after their request has completed.
// WaitForCompletion finishes an operation at once, blocking for downloads. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/HttpFetcher.h"

namespace pf {

class ContentStore;

struct ResourceLocation {
  std::string InternalId;  // URL or content key
  std::string PrimaryKey;  // asset key, bundle name or catalog location
  bool IsBundle = false;   // an asset bundle (not an asset or catalog)
};

enum class LoadSceneMode { Single, Additive };
enum class MergeMode { None, UseFirst, Union, Intersection };

class Addressables {
 public:
  using IdTransform = std::function<std::string(const ResourceLocation&)>;

  explicit Addressables(ContentStore& store);
  // `fetcher` serves URLs; without one a WebRequestFetcher is made on first use.
  Addressables(ContentStore& store, std::shared_ptr<HttpFetcher> fetcher);
  ~Addressables();
  Addressables(const Addressables&) = delete;
  Addressables& operator=(const Addressables&) = delete;

  // The process-wide system over ContentStore::Shared().
  static Addressables& Shared();

  ContentStore& content() const;
  void SetFetcher(std::shared_ptr<HttpFetcher> fetcher);

  // The read-only data folder, a folder of content keys ("StreamingAssets" by default): the
  // packaged bundles, "local_resource.json" and the LOCAL_FULL catalogs live there.
  const std::string& StreamingAssetsPath() const;
  void SetStreamingAssetsPath(std::string folder);

  // Rewrites every bundle and catalog location before use; the last one set stays.
  void SetInternalIdTransform(IdTransform transform);
  std::string ResolveInternalId(const ResourceLocation& location) const;

  // Catalogs ---------------------------------------------------------------------------
  // Loads the content key "catalog.json" when it exists. Result: bool.
  AsyncOperationHandle InitializeAsync();
  // A content key or an http(s) URL. Result: the catalog id (std::string).
  AsyncOperationHandle LoadContentCatalogAsync(std::string location);
  // Fetches each loaded catalog's "update" location. Result: ids whose version differs
  // (std::vector<std::string>); fails when one cannot be read.
  AsyncOperationHandle CheckForCatalogUpdates();
  // Replaces those catalogs by their update. Result: updated ids (std::vector<std::string>).
  AsyncOperationHandle UpdateCatalogs(std::vector<std::string> catalogIds);
  // Bytes still to download for the keys or labels. Done at once. Result: int64_t.
  AsyncOperationHandle GetDownloadSizeAsync(std::vector<std::string> keys);
  // Downloads and verifies those bundles; progress is the downloaded fraction. Result: bool.
  AsyncOperationHandle DownloadDependenciesAsync(std::vector<std::string> keys,
                                                 MergeMode mode = MergeMode::Union);

  // Loading ----------------------------------------------------------------------------
  // Result: Ref<Object> to the loaded asset, owned by the operation until released.
  AsyncOperationHandle LoadAssetAsync(std::string key, const AssetType& type);
  template <typename T>
  AsyncOperationHandle LoadAssetAsync(std::string key) {
    return LoadAssetAsync(std::move(key), AssetType::Of<T>());
  }
  // Keys and labels merged by mode; perItem runs for each asset as it loads. Fails when any
  // fails or nothing matches. Result: std::vector<Ref<Object>> in key order.
  AsyncOperationHandle LoadAssetsAsync(std::vector<std::string> keys, std::function<void(Object*)> perItem,
                                       MergeMode mode, const AssetType& type);
  // A scene file: {"name": "...", "roots": [prefab nodes]}. Single unloads the other scenes
  // and makes it active; Additive adds it. Result: SceneInstance.
  AsyncOperationHandle LoadSceneAsync(std::string key, LoadSceneMode mode, bool activateOnLoad = true,
                                      int priority = 100);
  // Result: bool. Releases sceneHandle afterwards when asked.
  AsyncOperationHandle UnloadSceneAsync(AsyncOperationHandle sceneHandle, bool releaseHandle = true);
  // Gives back one reference; at zero the loaded asset is destroyed (a scene is unloaded).
  void Release(const AsyncOperationHandle& handle);

  // Lookups ----------------------------------------------------------------------------
  bool Exists(std::string_view key) const;
  // A key itself when it exists, else the keys carrying it as a label (latest catalog first).
  std::vector<std::string> KeysFor(std::string_view keyOrLabel) const;
  std::vector<std::string> CatalogIds() const;
  std::shared_ptr<const ContentCatalog> Catalog(std::string_view id) const;

  // Longest a blocking wait holds for a download.
  static constexpr double kWaitSeconds = 60;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace pf
