/*
 * Loads assets and scenes through the addressables and shares one handle per key, the address
 * joined with the type name, under a use count. A load of a known key raises the count instead of
 * starting again; Release lowers it and drops the handle at zero, and a failed load leaves no
 * entry once its handler has run. Beside this, a set of bundle ids, shared by the whole process,
 * decides which remote bundles are read from the packaged folder instead.
 */
#include "foundation/resource/KeyedAssetComponent.h"

#include <cctype>
#include <optional>

#include "platform/core/Log.h"

namespace hm {
namespace {

// Allocated once and never deleted, so it can still be read while other statics are destroyed at
// exit.
std::set<std::string>& LocalAssets() {
  static std::set<std::string>* s = new std::set<std::string>();
  return *s;
}

const char* kLoadError = "资源加载出错：";

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Percent-decodes; nullopt on a broken escape.
std::optional<std::string> Decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Two more characters must follow: "%4" at the end fails, while "%4B" gives 4 * 16 + 11 = 75,
    // 'K'.
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// The path is appended directly to the packaged folder, so it must start with '/' and may not
// climb out: "/a/../b", "/a/./b", "/a//b" and anything with a backslash or a null character are
// refused. A trailing slash passes.
bool SafePath(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t i = 1;
  // Equality lets the loop see the empty last segment of "/a/", where i reaches the size, 3.
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    std::string_view seg(path.data() + i, (slash == std::string::npos ? path.size() : slash) - i);
    if (seg == ".." || seg == "." || (seg.empty() && slash != std::string::npos)) return false;
    if (slash == std::string::npos) break;
    i = slash + 1;
  }
  return true;
}

}  // namespace

KeyedAssetComponent::KeyedAssetComponent(pf::Addressables& addressables) : m_kAddressables(&addressables) {
  pf::Addressables* a = m_kAddressables;
  // The callback captures the addressables, not this component, so it does not depend on the
  // component still being there.
  a->SetInternalIdTransform(
      [a](const pf::ResourceLocation& loc) { return LocationTransform(loc, a->StreamingAssetsPath()); });
}

void KeyedAssetComponent::SetLocalAssetInfos(const std::vector<std::string>& infos) {
  LocalAssets() = std::set<std::string>(infos.begin(), infos.end());
}

const std::set<std::string>& KeyedAssetComponent::LocalAssetInfos() { return LocalAssets(); }

std::string KeyedAssetComponent::GetKey(std::string_view address, const pf::AssetType& type) {
  return pf::Cat(address, "_", "_", type.FullName());
}

uint32_t KeyedAssetComponent::Count(std::string_view key) const {
  auto it = asyncOperationsDic.find(std::string(key));
  return it == asyncOperationsDic.end() ? 0 : it->second.count;
}

void KeyedAssetComponent::Drop(const std::string& key) {
  auto it = asyncOperationsDic.find(key);
  if (it == asyncOperationsDic.end()) return;
  // The handle is copied before erase destroys the entry, and the entry goes first so that code
  // run by Release no longer finds it.
  pf::AsyncOperationHandle h = it->second.handle;
  asyncOperationsDic.erase(it);
  m_kAddressables->Release(h);
}

std::string KeyedAssetComponent::LocationTransform(const pf::ResourceLocation& location,
                                                   std::string_view packagedFolder) {
  if (!location.IsBundle || location.InternalId.rfind("http", 0) != 0) return location.InternalId;
  // The set is matched against the id as it stands, before any percent-decoding.
  if (!LocalAssets().count(location.InternalId)) return location.InternalId;
  auto path = Decode(pf::HttpFetcher::UrlPath(location.InternalId));
  // Checked after decoding, since "%2e%2e" only then shows as "..".
  if (!path || !SafePath(*path)) {
    pf::Log::Error(pf::Cat("[KeyedAssetComponent.LocationTransform] Refused path outside the packaged folder: ",
                           location.InternalId));
    return location.InternalId;
  }
  // The path "/a%20b" with the folder "data" gives "data/a b".
  return pf::Cat(packagedFolder, *path);
}

pf::Object* KeyedAssetComponent::LoadAsset(std::string_view address, const pf::AssetType& type) {
  std::string key = GetKey(address, type);
  auto it = asyncOperationsDic.find(key);
  if (it != asyncOperationsDic.end()) {
    pf::AsyncOperationHandle h = it->second.handle;
    if (!h.IsDone()) h.WaitForCompletion();  // its completion handlers run now
    // Those handlers may have dropped the entry and left the old iterator dangling, so the key is
    // looked up again.
    it = asyncOperationsDic.find(key);
    if (it == asyncOperationsDic.end() || !h.Succeeded()) return nullptr;
    ++it->second.count;
    return h.Asset();
  }
  pf::AsyncOperationHandle h = m_kAddressables->LoadAssetAsync(std::string(address), type);
  h.WaitForCompletion();
  if (!h.Succeeded()) {
    pf::Log::Error(pf::Cat(kLoadError, key));
    // No entry has been recorded for this handle, so it is released directly and not through Drop.
    m_kAddressables->Release(h);
    return nullptr;
  }
  asyncOperationsDic.emplace(key, KeyedAssetInfo(h));
  return h.Asset();
}

void KeyedAssetComponent::LoadAssetAsync(std::string_view address, const pf::AssetType& type, OnLoaded onLoaded,
                                         OnFailed onFailed) {
  std::string key = GetKey(address, type);
  // Lets a late completion tell whether the component still exists; fail touches the map only
  // while it does.
  std::weak_ptr<int> alive = m_kAlive;
  auto fail = [this, alive, key, onFailed](const pf::AsyncOperationHandle& h) {
    pf::Log::Error(pf::Cat(kLoadError, key));
    if (alive.expired()) {
      if (onFailed) onFailed(key);
      return;
    }
    auto it = asyncOperationsDic.find(key);
    // The key may have been released and loaded again meanwhile, so only an entry with this failed
    // handle is dropped. With several waiting callers the first failure removes it, whatever the
    // count, and the others just report.
    if (it != asyncOperationsDic.end() && it->second.handle == h) Drop(key);
    if (onFailed) onFailed(key);
  };
  auto it = asyncOperationsDic.find(key);
  if (it != asyncOperationsDic.end()) {
    // Counted even while the load is still running; this caller's callbacks join the same handle.
    ++it->second.count;
    it->second.handle.OnCompleted([fail, onLoaded](const pf::AsyncOperationHandle& h) {
      if (h.Succeeded()) {
        if (onLoaded) onLoaded(h);
      } else {
        fail(h);
      }
    });
    return;
  }
  pf::AsyncOperationHandle h;
  try {
    h = m_kAddressables->LoadAssetAsync(std::string(address), type);
  } catch (const std::exception& e) {
    pf::Log::Error(e.what());
    if (onFailed) onFailed(key);
    return;
  }
  // Recorded before the handler is attached, so that a failure reported at once would already find
  // its entry to drop.
  asyncOperationsDic.emplace(key, KeyedAssetInfo(h));
  h.OnCompleted([fail, onLoaded](const pf::AsyncOperationHandle& done) {
    if (done.Succeeded()) {
      if (onLoaded) onLoaded(done);
    } else {
      fail(done);
    }
  });
}

void KeyedAssetComponent::Release(std::string_view address, const pf::AssetType& type) {
  std::string key = GetKey(address, type);
  auto it = asyncOperationsDic.find(key);
  if (it == asyncOperationsDic.end()) return;
  // Only the release that brings the count to zero gives up the handle.
  if (--it->second.count == 0) Drop(key);
}

pf::AsyncOperationHandle KeyedAssetComponent::LoadSceneAsync(std::string_view address, pf::LoadSceneMode mode,
                                                             bool activateOnLoad) {
  std::string key = GetKey(address, pf::AssetType::Of<pf::SceneInstanceTag>());
  auto it = asyncOperationsDic.find(key);
  if (it != asyncOperationsDic.end()) {
    ++it->second.count;
    return it->second.handle;
  }
  pf::AsyncOperationHandle h;
  try {
    h = m_kAddressables->LoadSceneAsync(std::string(address), mode, activateOnLoad, 100);
  } catch (const std::exception& e) {
    pf::Log::Error(e.what());
    // An empty handle tells the caller that nothing was started, and no entry is kept.
    return {};
  }
  asyncOperationsDic.emplace(key, KeyedAssetInfo(h));
  // A failed scene load holds no reference: the next load starts afresh.
  std::weak_ptr<int> alive = m_kAlive;
  h.OnCompleted([this, alive, key](const pf::AsyncOperationHandle& done) {
    if (done.Succeeded() || alive.expired()) return;
    auto found = asyncOperationsDic.find(key);
    if (found != asyncOperationsDic.end() && found->second.handle == done) Drop(key);
  });
  return h;
}

pf::AsyncOperationHandle KeyedAssetComponent::UnloadSceneAsync(std::string_view address) {
  std::string key = GetKey(address, pf::AssetType::Of<pf::SceneInstanceTag>());
  auto it = asyncOperationsDic.find(key);
  if (it == asyncOperationsDic.end()) return {};
  // The handle goes to the unload call and not through Drop; one call removes the entry whatever
  // its count.
  pf::AsyncOperationHandle scene = it->second.handle;
  asyncOperationsDic.erase(it);
  return m_kAddressables->UnloadSceneAsync(scene, true);
}

}  // namespace hm
