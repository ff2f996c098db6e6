/*
 * Queues asset requests by priority, merges those for the same name and spreads loads and answers
 * over frames. LoadAsset files each request in m_LoadAssetInfos by priority and in m_LoadingDic by
 * name. Tick starts loads from the first; a finished load takes the name's whole entry from the
 * second and turns it into answers, which a Tick delivers. Cached assets skip the load but still
 * pass through the answer lists. Scene operations start at once and are only polled by Tick, so
 * Tick has to keep running for queued loads and scene results to move on.
 */
#include "foundation/resource/QueuedResourceComponent.h"

#include <chrono>

#include "foundation/resource/QueuedAssetLoader.h"
#include "platform/core/Log.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/core/Node.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace hm {
namespace {

const char* kAssetLoadFailed = "Can not load this asset from asset database.";
const char* kSceneLoadFailed = "Can not load this scene from asset database.";

bool StartsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.compare(0, p.size(), p) == 0; }
// The size test must come first: for a 3-character s and the 6-character ".morva" the unsigned
// subtraction would wrap and compare would throw.
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Looks at what is left between the last slash and the last dot after it. "Assets/ui/" and
// "Assets/ui/.png" leave nothing, so both count as empty; "Assets/ui/a.b.png" leaves "a.b".
bool EmptyFileName(std::string_view address) {
  size_t slash = address.rfind('/');
  std::string_view f = slash == std::string_view::npos ? address : address.substr(slash + 1);
  size_t dot = f.rfind('.');
  return (dot == std::string_view::npos ? f : f.substr(0, dot)).empty();
}

// Stops an exception from caller code here. Without it, one throwing callback would cut Tick short
// and skip the remaining answers and scene polls of that frame.
template <typename Fn>
void Guarded(const char* where, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    pf::Log::Error(pf::Cat("[QueuedResourceComponent.", where, "] Assets Callback Exception: ", e.what()));
  } catch (...) {
    pf::Log::Error(pf::Cat("[QueuedResourceComponent.", where, "] Assets Callback Exception"));
  }
}

// The node at that address when it is live in a scene of the current world (the address is
// compared, never read).
pf::Node* FindLiveSceneNode(const pf::Object* address) {
  pf::World* world = pf::World::Current();
  if (!world) return nullptr;
  for (pf::Transform* t : world->FindObjectsOfType<pf::Transform>(true)) {
    pf::Node* n = t->node();
    if (n && static_cast<const pf::Object*>(n) == address) return n;
  }
  return nullptr;
}

}  // namespace

QueuedResourceComponent::QueuedResourceComponent() { RegisterAs(this); }

QueuedResourceComponent::~QueuedResourceComponent() = default;

// Creates the keyed layer on first use, so requests may arrive before Awake. Once it exists, a
// change to m_kAddressables no longer reaches it.
void QueuedResourceComponent::Ensure() {
  if (m_kKeyed) return;
  if (!m_kAddressables) m_kAddressables = &pf::Addressables::Shared();
  m_kKeyed = std::make_unique<KeyedAssetComponent>(*m_kAddressables);
}

KeyedAssetComponent& QueuedResourceComponent::Keyed() {
  Ensure();
  return *m_kKeyed;
}

void QueuedResourceComponent::Awake() {
  Ensure();
  auto* base = pf::ServiceRegistry::Get<pf::BaseComponent>();
  if (!base) {
    pf::Log::Error("Can not find base component.");
    return;
  }
  base->SetAssetLoader(std::make_shared<QueuedAssetLoader>(this));
}

// Gives seconds from the first source present. Start times and the readings they are subtracted
// from must both come from here. The system clock can be set back, so a difference may be
// negative.
double QueuedResourceComponent::Now() const {
  if (m_kNow) return m_kNow();
  if (pf::World* w = pf::World::Current()) return static_cast<double>(w->clock().utcMilliseconds()) / 1000.0;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void QueuedResourceComponent::LoadAsset(const std::string& assetName, const LoadAssetCallbacks& callbacks,
                                        std::any userData) {
  LoadAsset(assetName, nullptr, 0, callbacks, std::move(userData));
}

// An empty name, a wrong prefix or missing callbacks are only logged. An empty file name or a
// priority out of range goes to the failure callback, if set, before this returns. An accepted
// request is only queued; its load waits for Tick.
void QueuedResourceComponent::LoadAsset(const std::string& assetName, const pf::AssetType* assetType, int priority,
                                        const LoadAssetCallbacks& callbacks, std::any userData) {
  if (assetName.empty()) {
    pf::Log::Error("Asset name is invalid.");
    return;
  }
  if (!StartsWith(assetName, "Assets/")) {
    pf::Log::Error(pf::Cat("Asset name '", assetName, "' is invalid."));
    return;
  }
  if (!callbacks.LoadAssetSuccessCallback && !callbacks.LoadAssetFailureCallback) {
    pf::Log::Error("Load asset callbacks is invalid.");
    return;
  }
  if (EmptyFileName(assetName)) {
    if (callbacks.LoadAssetFailureCallback) {
      Guarded("LoadAsset", [&] {
        callbacks.LoadAssetFailureCallback(assetName, LoadResourceStatus::NotExist, "Asset name is invalid.", userData);
      });
    }
    return;
  }
  if (priority < 0 || priority >= kPriorityCount) {
    pf::Log::Error(pf::Cat("[QueuedResourceComponent.LoadAsset] 优先级只支持0-9: ", assetName, " priority ", priority));
    if (callbacks.LoadAssetFailureCallback) {
      Guarded("LoadAsset", [&] {
        callbacks.LoadAssetFailureCallback(assetName, LoadResourceStatus::NotExist, "优先级只支持0-9", userData);
      });
    }
    return;
  }
  Ensure();
  auto info = std::make_shared<LoadAssetInfo>();
  info->m_AssetName = assetName;
  info->m_AssetType = assetType;
  info->m_Priority = priority;
  info->m_StartTime = Now();
  float lo = m_MinLoadAssetRandomDelaySeconds, hi = m_MaxLoadAssetRandomDelaySeconds;
  float r = std::uniform_real_distribution<float>(0.0f, 1.0f)(m_kRandom);
  // With bounds of 1 and 3 seconds and r = 0.25, the request waits 1 + 0.25 * 2 = 1.5 seconds
  // before it may start a load. A cached asset or another request's load can answer it sooner.
  info->m_DelaySeconds = lo + r * (hi - lo);
  info->m_LoadAssetCallbacks = std::make_shared<const LoadAssetCallbacks>(callbacks);
  info->m_UserData = std::move(userData);
  info->m_Serial = ++m_iSerial;
  m_LoadAssetInfos[priority].push_back(info);
  // Both lists share one request object. The priority entry goes when its load starts, but this
  // one stays until the request is answered, so a load in flight also serves requests that arrive
  // after it began.
  m_LoadingDic[assetName].push_back(info);
}

void QueuedResourceComponent::RemoveWaiting(const Request& info) {
  if (info->m_Priority < 0 || info->m_Priority >= kPriorityCount) return;
  // Compares shared pointers, so other requests for the same name stay. A request whose load has
  // started is no longer listed, and removing it does nothing.
  m_LoadAssetInfos[info->m_Priority].remove(info);
}

void QueuedResourceComponent::RemovePending(const Request& info) {
  auto it = m_LoadingDic.find(info->m_AssetName);
  if (it == m_LoadingDic.end()) return;
  it->second.remove(info);
  if (it->second.empty()) m_LoadingDic.erase(it);
}

void QueuedResourceComponent::QueueAnswer(const Request& info, pf::Object* asset, double elapsed) {
  m_LoadCallBackInfo[info->m_Priority].push_back(
      LoadCallBackInfo{info, pf::Ref<pf::Object>(asset), static_cast<float>(elapsed)});
}

// The asset and its type are written together because UnloadAsset by name checks the type. An
// entry whose asset is gone is overwritten.
void QueuedResourceComponent::Cache(const std::string& address, pf::Object* asset, const pf::AssetType& type) {
  auto it = m_CachedAssets.find(address);
  if (it != m_CachedAssets.end() && it->second) return;  // the live entry keeps its key
  m_CachedAssets[address] = pf::Ref<pf::Object>(asset);
  m_CachedTypes[address] = &type;
}

pf::Object* QueuedResourceComponent::CachedAsset(const std::string& assetName) const {
  auto it = m_CachedAssets.find(assetName);
  return it == m_CachedAssets.end() ? nullptr : it->second.Get();
}

// Loads as pf::Object whatever type was requested, so requests of different types share one
// handle; Tick checks the type on delivery. The callbacks may outlive this component, so they test
// alive before touching this. They may also run before LoadAssetAsync returns.
void QueuedResourceComponent::StartLoad(const Request& info, double elapsed) {
  std::string address = info->m_AssetName;
  std::weak_ptr<int> alive = m_kAlive;
  m_kKeyed->LoadAssetAsync(
      address, pf::AssetType::Of<pf::Object>(),
      [this, alive, address, elapsed](const pf::AsyncOperationHandle& h) {
        if (!alive.expired()) OnLoadSucceeded(address, h.Asset(), elapsed);
      },
      [this, alive, address](const std::string&) {
        if (!alive.expired()) OnLoadFailed(address);
      });
}

// Answers every request under this name, not just the one that started the load. If two loads of
// one name run, the first to finish takes the whole entry; the second only lowers the count unless
// new requests came in between.
void QueuedResourceComponent::OnLoadSucceeded(const std::string& address, pf::Object* asset, double elapsed) {
  --m_loadingcount;  // once per completed load
  if (m_EnableCachedAssets && asset) Cache(address, asset, pf::AssetType::Of<pf::Object>());
  auto it = m_LoadingDic.find(address);
  if (it == m_LoadingDic.end()) return;
  auto requests = std::move(it->second);
  m_LoadingDic.erase(it);
  for (auto& r : requests) {
    QueueAnswer(r, asset, elapsed);
    // A merged request may still be in its priority list; left there, it would reach the head and
    // be handled a second time.
    RemoveWaiting(r);
  }
}

void QueuedResourceComponent::OnLoadFailed(const std::string& address) {
  --m_loadingcount;
  auto it = m_LoadingDic.find(address);
  if (it == m_LoadingDic.end()) return;
  auto requests = std::move(it->second);
  m_LoadingDic.erase(it);
  // Requests leave both lists before the first callback runs, since a callback may ask for the
  // same name again. That new request gets its own entry and is not failed by this loop. Failures
  // are reported right here, outside Tick's limit on answers.
  for (auto& r : requests) RemoveWaiting(r);
  for (auto& r : requests) {
    if (!r->m_LoadAssetCallbacks->LoadAssetFailureCallback) continue;
    Guarded("OnLoadFailed", [&] {
      r->m_LoadAssetCallbacks->LoadAssetFailureCallback(address, LoadResourceStatus::AssetError, kAssetLoadFailed,
                                                        r->m_UserData);
    });
  }
}

void QueuedResourceComponent::Tick() {
  Ensure();
  // 1. Waiting requests: the head of each priority, highest first.
  for (int p = kPriorityCount - 1; p >= 0; --p) {
    auto& list = m_LoadAssetInfos[p];
    if (list.empty()) continue;
    // Only the head is examined, so a head still in its delay holds back its own priority but not
    // the lower ones.
    Request info = list.front();
    double now = Now();
    double elapsed = now - info->m_StartTime;
    auto cached = m_CachedAssets.find(info->m_AssetName);
    if (cached != m_CachedAssets.end() && cached->second) {
      pf::Object* asset = cached->second.Get();
      auto pending = m_LoadingDic.find(info->m_AssetName);
      if (pending != m_LoadingDic.end()) {
        // Takes the oldest requests for this name, whatever their priority. With a limit of 3 and
        // five requests, three answers are queued now and two stay for a later Tick.
        int taken = 0;
        auto& requests = pending->second;
        while (!requests.empty() && taken < m_LoadAssetCountPerFrame) {
          Request r = requests.front();
          requests.pop_front();
          QueueAnswer(r, asset, now - r->m_StartTime);
          RemoveWaiting(r);
          ++taken;
        }
        if (requests.empty()) m_LoadingDic.erase(pending);
      } else {
        QueueAnswer(info, asset, elapsed);
        list.pop_front();
      }
      // A cache hit ends this step, so lower priorities wait for the next Tick.
      break;
    }
    // The count falls only when a load completes, so the limit caps loads in flight, not starts
    // per frame.
    if (elapsed < info->m_DelaySeconds || m_loadingcount >= m_LoadAssetCountPerFrame) {
      if (info->m_LoadAssetCallbacks->LoadAssetUpdateCallback) {
        // Progress measures the delay, not the load: 0.5 seconds into a 2-second delay gives 0.25.
        // A request past its delay but held by the limit reports 1, and one without a delay
        // reports 0.
        float progress = info->m_DelaySeconds > 0 ? static_cast<float>(elapsed / info->m_DelaySeconds) : 0.0f;
        progress = progress < 0 ? 0 : (progress > 1 ? 1 : progress);
        Guarded("Tick", [&] { info->m_LoadAssetCallbacks->LoadAssetUpdateCallback(info->m_AssetName, progress, info->m_UserData); });
      }
      continue;
    }
    // Count and list change before StartLoad because its callbacks may run inside the call. They
    // lower the count and remove requests from this list, so popping afterwards could drop a
    // different request.
    ++m_loadingcount;
    list.pop_front();
    StartLoad(info, elapsed);
  }

  // 2. Scene loads.
  for (auto it = m_LoadSceneInfos.begin(); it != m_LoadSceneInfos.end();) {
    const auto& cb = *it->m_LoadSceneCallbacks;
    const pf::AsyncOperationHandle& h = it->m_AsyncOperation;
    if (!h.operation() || h.IsDone()) {
      // This copy shares ownership of the callbacks, which keeps cb valid after the erase. A
      // callback may call LoadScene, which appends to the container being walked, so its iterators
      // must survive an append.
      LoadSceneInfo info = *it;
      it = m_LoadSceneInfos.erase(it);
      if (info.m_AsyncOperation.Succeeded()) {
        if (cb.LoadSceneSuccessCallback) {
          float seconds = static_cast<float>(Now() - info.m_StartTime);
          Guarded("Tick", [&] { cb.LoadSceneSuccessCallback(info.m_SceneAssetName, seconds, info.m_UserData); });
        }
      } else if (cb.LoadSceneFailureCallback) {
        Guarded("Tick", [&] {
          cb.LoadSceneFailureCallback(info.m_SceneAssetName, LoadResourceStatus::AssetError, kSceneLoadFailed,
                                      info.m_UserData);
        });
      }
      continue;
    }
    if (cb.LoadSceneUpdateCallback) {
      Guarded("Tick", [&] { cb.LoadSceneUpdateCallback(it->m_SceneAssetName, h.PercentComplete(), it->m_UserData); });
    }
    ++it;
  }

  // 3. Scene unloads.
  for (auto it = m_UnloadSceneInfos.begin(); it != m_UnloadSceneInfos.end();) {
    if (!it->m_AsyncOperation.IsDone()) {
      ++it;
      continue;
    }
    UnloadSceneInfo info = *it;
    it = m_UnloadSceneInfos.erase(it);
    const auto& cb = *info.m_UnloadSceneCallbacks;
    if (info.m_AsyncOperation.Succeeded()) {
      if (cb.UnloadSceneSuccessCallback) {
        Guarded("Tick", [&] { cb.UnloadSceneSuccessCallback(info.m_SceneAssetName, info.m_UserData); });
      }
    } else if (cb.UnloadSceneFailureCallback) {
      Guarded("Tick", [&] { cb.UnloadSceneFailureCallback(info.m_SceneAssetName, info.m_UserData); });
    }
  }

  // 4. Answers: at most m_BackAssetCountPerFrame, highest priority first.
  for (int n = 0; n < m_BackAssetCountPerFrame; ++n) {
    // The search restarts at the top for each answer. With a limit of 2, one answer at priority 9
    // and two at 0, this frame delivers the 9 and the first 0. Failures use up the limit too.
    int p = kPriorityCount - 1;
    while (p >= 0 && m_LoadCallBackInfo[p].empty()) --p;
    if (p < 0) break;
    LoadCallBackInfo answer = std::move(m_LoadCallBackInfo[p].front());
    m_LoadCallBackInfo[p].pop_front();
    const Request& r = answer.m_LoadAsset;
    const auto& cb = *r->m_LoadAssetCallbacks;
    pf::Object* asset = answer.m_asset.Get();
    // The asset may have gone since it was queued, or may not be of the requested type. Both end
    // as failures, but only a type mismatch is logged. A null m_AssetType accepts any asset.
    if (!asset || (r->m_AssetType && !r->m_AssetType->IsInstance(asset))) {
      if (asset) {
        pf::Log::Error(pf::Cat("[QueuedResourceComponent.Tick] ", r->m_AssetName, " is not a ",
                               r->m_AssetType->FullName()));
      }
      if (cb.LoadAssetFailureCallback) {
        Guarded("Tick", [&] {
          cb.LoadAssetFailureCallback(r->m_AssetName, LoadResourceStatus::AssetError, kAssetLoadFailed, r->m_UserData);
        });
      }
      continue;
    }
    if (cb.LoadAssetSuccessCallback) {
      Guarded("Tick", [&] { cb.LoadAssetSuccessCallback(r->m_AssetName, asset, answer.m_duration, r->m_UserData); });
    }
  }
}

// Bypasses the queue with its delay and limits. A cached asset of a fitting type is returned
// without adding a keyed reference; one of another type is left cached while the keyed layer loads
// under the requested type.
pf::Object* QueuedResourceComponent::LoadAssetSync(const std::string& assetName, const pf::AssetType& type) {
  Ensure();
  auto cached = m_CachedAssets.find(assetName);
  if (cached != m_CachedAssets.end() && cached->second && type.IsInstance(cached->second.Get())) {
    return cached->second.Get();
  }
  pf::Object* asset = m_kKeyed->LoadAsset(assetName, type);
  if (m_EnableCachedAssets && asset) Cache(assetName, asset, type);
  return asset;
}

void QueuedResourceComponent::UnloadAsset(const std::string& assetName) {
  Ensure();
  const pf::AssetType& nodeType = pf::AssetType::Of<pf::Node>();
  // Gives back a reference under the pf::Node key only. Loads started by the queue are held under
  // pf::Object and are not affected.
  m_kKeyed->Release(assetName, nodeType);
  auto t = m_CachedTypes.find(assetName);
  // Release has to come first, so that Contains shows whether that was the last reference.
  // Comparing type addresses relies on AssetType::Of returning the same object for a type each
  // time.
  if (t != m_CachedTypes.end() && t->second == &nodeType &&
      !m_kKeyed->Contains(KeyedAssetComponent::GetKey(assetName, nodeType))) {
    m_CachedAssets.erase(assetName);
    m_CachedTypes.erase(t);
  }
}

void QueuedResourceComponent::UnloadAsset(pf::Object* asset) {
  if (!asset) return;
  Ensure();
  // A template the queue loaded stays loaded while cached, whoever else holds it.
  for (const auto& [address, cached] : m_CachedAssets) {
    if (cached.Get() == asset) return;
  }
  // Anything else is touched only once found among the live nodes of the world's scenes.
  pf::Node* node = FindLiveSceneNode(asset);
  if (!node) {
    pf::Log::Warning("[QueuedResourceComponent.UnloadAsset] not a cached template or a live scene object; left alone");
    return;
  }
  try {
    // Destroys the node found in the world; the caller's pointer has only been compared up to
    // here.
    pf::DestroyImmediate(node);
  } catch (const std::exception& e) {
    pf::Log::Error(pf::Cat("[QueuedResourceComponent.UnloadAsset] Unload asset failure: ", e.what()));
  }
}

// Starts the load in this call instead of using the priority lists. Bad names are answered through
// the failure callback before it returns, whereas UnloadScene only logs them.
void QueuedResourceComponent::LoadScene(const std::string& sceneAssetName, int priority,
                                        const LoadSceneCallbacks& callbacks, std::any userData) {
  if (!callbacks.LoadSceneSuccessCallback && !callbacks.LoadSceneFailureCallback) {
    pf::Log::Error("Load scene callbacks is invalid.");
    return;
  }
  auto fail = [&](const std::string& message) {
    if (callbacks.LoadSceneFailureCallback) {
      Guarded("LoadScene", [&] {
        callbacks.LoadSceneFailureCallback(sceneAssetName, LoadResourceStatus::NotExist, message, userData);
      });
    }
  };
  if (sceneAssetName.empty()) return fail("Scene asset name is invalid.");
  if (!StartsWith(sceneAssetName, "Assets/") || !EndsWith(sceneAssetName, ".morva")) {
    return fail(pf::Cat("Scene asset name '", sceneAssetName, "' is invalid."));
  }
  Ensure();
  LoadSceneInfo info;
  info.m_AsyncOperation = m_kKeyed->LoadSceneAsync(sceneAssetName, pf::LoadSceneMode::Additive, true);
  info.m_SceneAssetName = sceneAssetName;
  info.m_Priority = priority;
  info.m_StartTime = Now();
  info.m_LoadSceneCallbacks = std::make_shared<const LoadSceneCallbacks>(callbacks);
  info.m_UserData = std::move(userData);
  m_LoadSceneInfos.push_back(std::move(info));
}

void QueuedResourceComponent::UnloadScene(const std::string& sceneAssetName, const UnloadSceneCallbacks& callbacks,
                                          std::any userData) {
  if (sceneAssetName.empty()) {
    pf::Log::Error("Scene asset name is invalid.");
    return;
  }
  if (!StartsWith(sceneAssetName, "Assets/") || !EndsWith(sceneAssetName, ".morva")) {
    pf::Log::Error(pf::Cat("Scene asset name '", sceneAssetName, "' is invalid."));
    return;
  }
  if (!callbacks.UnloadSceneSuccessCallback && !callbacks.UnloadSceneFailureCallback) {
    pf::Log::Error("Unload scene callbacks is invalid.");
    return;
  }
  Ensure();
  pf::AsyncOperationHandle h = m_kKeyed->UnloadSceneAsync(sceneAssetName);
  if (!h.operation()) {
    // Not loaded: nothing to wait for.
    pf::Log::Warning(pf::Cat("[QueuedResourceComponent.UnloadScene] ", sceneAssetName, " is not loaded"));
    // This answer runs before UnloadScene returns, so callers must be ready for it during the
    // call.
    if (callbacks.UnloadSceneSuccessCallback) {
      Guarded("UnloadScene", [&] { callbacks.UnloadSceneSuccessCallback(sceneAssetName, userData); });
    }
    return;
  }
  UnloadSceneInfo info;
  info.m_AsyncOperation = h;
  info.m_SceneAssetName = sceneAssetName;
  info.m_UnloadSceneCallbacks = std::make_shared<const UnloadSceneCallbacks>(callbacks);
  info.m_UserData = std::move(userData);
  m_UnloadSceneInfos.push_back(std::move(info));
}

void QueuedResourceComponent::SetLocalAssetInfos(const std::vector<std::string>& infos) {
  KeyedAssetComponent::SetLocalAssetInfos(infos);
}

// Being const, this cannot call Ensure, so it picks the asset system by the same rule itself. An
// invalid key counts as not existing and is never passed to Exists.
HasAssetResult QueuedResourceComponent::HasAsset(const std::string& assetName) const {
  pf::Addressables* a = m_kAddressables ? m_kAddressables : &pf::Addressables::Shared();
  if (assetName.empty() || !pf::ContentStore::IsValidKey(assetName)) return HasAssetResult::NotExist;
  return a->Exists(assetName) ? HasAssetResult::AssetOnFileSystem : HasAssetResult::NotExist;
}

// Leaves out loads in flight, since their starting requests have left these lists.
size_t QueuedResourceComponent::WaitingCount() const {
  size_t n = 0;
  for (auto& l : m_LoadAssetInfos) n += l.size();
  return n;
}

// Counts answers queued but not yet delivered, including those that will turn into failures on
// delivery.
size_t QueuedResourceComponent::AnswerCount() const {
  size_t n = 0;
  for (auto& l : m_LoadCallBackInfo) n += l.size();
  return n;
}

}  // namespace hm
