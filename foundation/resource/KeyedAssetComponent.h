#pragma once
// One asset-system handle per (address, asset type) with a reference count: later loads of the
// same key share the handle, Release gives one reference back and frees the handle at zero.
// Also loads and unloads scenes, and rewrites the locations of bundles that ship inside the
// application to the packaged folder. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/resource/KeyedAssetInfo.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetType.h"

namespace hm {

class KeyedAssetComponent {
 public:
  using OnLoaded = std::function<void(const pf::AsyncOperationHandle&)>;
  using OnFailed = std::function<void(const std::string& key)>;

  // Installs LocationTransform as the asset system's location rewrite (the last one stays).
  explicit KeyedAssetComponent(pf::Addressables& addressables = pf::Addressables::Shared());

  // Replaces the set of bundle locations the application carries.
  static void SetLocalAssetInfos(const std::vector<std::string>& infos);
  static const std::set<std::string>& LocalAssetInfos();

  // "<address>_" + "_" + the type's full name.
  static std::string GetKey(std::string_view address, const pf::AssetType& type);
  template <typename T>
  static std::string GetKey(std::string_view address) {
    return GetKey(address, pf::AssetType::Of<T>());
  }

  // Synchronous load; a key whose load is still running is waited for. A failed load leaves
  // nothing in the map. Null on failure.
  pf::Object* LoadAsset(std::string_view address, const pf::AssetType& type);
  template <typename T>
  T* LoadAsset(std::string_view address) {
    return dynamic_cast<T*>(LoadAsset(address, pf::AssetType::Of<T>()));
  }
  // Exactly one of the two callbacks runs per call (at once when the shared handle is done).
  void LoadAssetAsync(std::string_view address, const pf::AssetType& type, OnLoaded onLoaded, OnFailed onFailed);
  void Release(std::string_view address, const pf::AssetType& type);

  pf::AsyncOperationHandle LoadSceneAsync(std::string_view address, pf::LoadSceneMode mode, bool activateOnLoad);
  // Empty handle when the scene is not in the map.
  pf::AsyncOperationHandle UnloadSceneAsync(std::string_view address);

  // Bundle locations starting with "http" that are in the local set become
  // packagedFolder + the URL's path. A path that would leave that folder ("..", ".",
  // backslashes, encoded or not) is refused with a log line and the location kept.
  static std::string LocationTransform(const pf::ResourceLocation& location, std::string_view packagedFolder);

  bool Contains(std::string_view key) const { return asyncOperationsDic.count(std::string(key)) != 0; }
  uint32_t Count(std::string_view key) const;
  const std::map<std::string, KeyedAssetInfo>& Handles() const { return asyncOperationsDic; }
  pf::Addressables& addressables() const { return *m_kAddressables; }

 private:
  void Drop(const std::string& key);

  pf::Addressables* m_kAddressables;
  std::shared_ptr<int> m_kAlive = std::make_shared<int>(0);  // handle callbacks check it
  std::map<std::string, KeyedAssetInfo> asyncOperationsDic;
};

}  // namespace hm
