#pragma once
// The resource service (GameEntry::Resource): queues asynchronous load requests in ten
// priority levels, keeps at most m_LoadAssetCountPerFrame loads in flight, merges requests for
// one address, keeps loaded assets in a name cache, and hands out at most
// m_BackAssetCountPerFrame answers per fixed tick. Loads go through its KeyedAssetComponent.
// Registers itself as a service when created. Main thread only; the tick runs in FixedUpdate
// (Tick() for tests).
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/resource/KeyedAssetComponent.h"
#include "foundation/resource/LoadAssetCallbacks.h"
#include "platform/core/Ref.h"
#include "platform/framework/FrameworkComponent.h"

namespace hm {

class QueuedResourceComponent : public pf::FrameworkComponent {
 public:
  static constexpr int kPriorityCount = 10;

  struct LoadAssetInfo {
    std::string m_AssetName;
    const pf::AssetType* m_AssetType = nullptr;  // null: any type
    int m_Priority = 0;
    double m_StartTime = 0;  // UTC seconds
    float m_DelaySeconds = 0;
    std::shared_ptr<const LoadAssetCallbacks> m_LoadAssetCallbacks;
    std::any m_UserData;
    uint64_t m_Serial = 0;  // identity of the request
  };
  using Request = std::shared_ptr<LoadAssetInfo>;
  struct LoadCallBackInfo {
    Request m_LoadAsset;
    pf::Ref<pf::Object> m_asset;
    float m_duration = 0;
  };
  struct LoadSceneInfo {
    pf::AsyncOperationHandle m_AsyncOperation;
    std::string m_SceneAssetName;
    int m_Priority = 0;
    double m_StartTime = 0;
    std::shared_ptr<const LoadSceneCallbacks> m_LoadSceneCallbacks;
    std::any m_UserData;
  };
  struct UnloadSceneInfo {
    pf::AsyncOperationHandle m_AsyncOperation;
    std::string m_SceneAssetName;
    std::shared_ptr<const UnloadSceneCallbacks> m_UnloadSceneCallbacks;
    std::any m_UserData;
  };

  QueuedResourceComponent();
  ~QueuedResourceComponent() override;

  // Settings (serialised with the component).
  bool m_EnableCachedAssets = true;
  int m_LoadAssetCountPerFrame = 5;
  int m_BackAssetCountPerFrame = 5;
  float m_MinLoadAssetRandomDelaySeconds = 0;
  float m_MaxLoadAssetRandomDelaySeconds = 0;

  // The asset system to load from (before Awake; the shared one by default).
  void SetAddressables(pf::Addressables* addressables) { m_kAddressables = addressables; }
  // UTC seconds; the world's wall clock by default.
  void SetNow(std::function<double()> now) { m_kNow = std::move(now); }
  // Content version of the application (set by the content update, sent at login).
  std::string m_ResourceVersion;

  void Awake() override;
  void FixedUpdate() override { Tick(); }

  // Requests ---------------------------------------------------------------------------
  void LoadAsset(const std::string& assetName, const LoadAssetCallbacks& callbacks, std::any userData = {});
  void LoadAsset(const std::string& assetName, const pf::AssetType* assetType, int priority,
                 const LoadAssetCallbacks& callbacks, std::any userData = {});
  // Cached asset of that type, else a keyed synchronous load (cached when live).
  pf::Object* LoadAssetSync(const std::string& assetName, const pf::AssetType& type);
  template <typename T>
  T* LoadAssetSync(const std::string& assetName) {
    return dynamic_cast<T*>(LoadAssetSync(assetName, pf::AssetType::Of<T>()));
  }
  // Releases one reference of the address loaded as a node template.
  void UnloadAsset(const std::string& assetName);
  // A cached template stays loaded (assets loaded through the queue live until the process
  // ends); a live node of a scene is destroyed at once; anything else is left alone. The
  // pointer is only compared until it is found live.
  void UnloadAsset(pf::Object* asset);
  void LoadScene(const std::string& sceneAssetName, int priority, const LoadSceneCallbacks& callbacks,
                 std::any userData = {});
  void UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& callbacks,
                   std::any userData = {});
  void SetLocalAssetInfos(const std::vector<std::string>& infos);
  // AssetOnFileSystem (3) for an address the asset system knows, else NotExist.
  HasAssetResult HasAsset(const std::string& assetName) const;

  // One fixed tick: waiting requests, scene loads, scene unloads, answers.
  void Tick();

  // State, for diagnostics and tests.
  int LoadingCount() const { return m_loadingcount; }
  size_t WaitingCount() const;
  size_t AnswerCount() const;
  bool IsPending(const std::string& assetName) const { return m_LoadingDic.count(assetName) != 0; }
  pf::Object* CachedAsset(const std::string& assetName) const;
  KeyedAssetComponent& Keyed();

 private:
  void StartLoad(const Request& info, double elapsed);
  void OnLoadSucceeded(const std::string& address, pf::Object* asset, double elapsed);
  void OnLoadFailed(const std::string& address);
  void RemoveWaiting(const Request& info);
  void RemovePending(const Request& info);
  void QueueAnswer(const Request& info, pf::Object* asset, double elapsed);
  void Cache(const std::string& address, pf::Object* asset, const pf::AssetType& type);
  double Now() const;
  void Ensure();

  pf::Addressables* m_kAddressables = nullptr;
  std::unique_ptr<KeyedAssetComponent> m_kKeyed;
  std::function<double()> m_kNow;
  std::mt19937 m_kRandom{std::random_device{}()};
  uint64_t m_iSerial = 0;
  std::shared_ptr<int> m_kAlive = std::make_shared<int>(0);

  std::map<std::string, pf::Ref<pf::Object>> m_CachedAssets;
  std::map<std::string, const pf::AssetType*> m_CachedTypes;  // address -> type of the keyed load holding it
  std::array<std::list<Request>, kPriorityCount> m_LoadAssetInfos;
  std::array<std::list<LoadCallBackInfo>, kPriorityCount> m_LoadCallBackInfo;
  std::list<LoadSceneInfo> m_LoadSceneInfos;
  std::list<UnloadSceneInfo> m_UnloadSceneInfos;
  std::map<std::string, std::list<Request>> m_LoadingDic;
  int m_loadingcount = 0;
};

}  // namespace hm
