/*
 * Hands out item nodes by index, takes them back, and runs Lua functions to fill and empty them.
 * InitPool makes a TemplatePool for an asset and loads its template, at once or through callbacks.
 * Alloc then reuses an idle node or instantiates the template, and gives null until the template
 * is there. Dealloc parks the node on the pool's IdleNodeStack, or releases it when there is no
 * room. The single pool serves one asset; the multiple pool keeps a map by asset name and lets a
 * Lua function choose the template for each index.
 */
#include "ui/lists/RecycleScrollRectItemPool.h"

#include <algorithm>
#include <set>

#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/lua/LuaStack.h"

namespace hm {
namespace {

// Looked up afresh on each call and null when no such component is found, so callers test the
// result.
QueuedResourceComponent* Resource() { return pf::FindFirstObjectOfType<QueuedResourceComponent>(true); }

constexpr const char* kEmptyPath = "Can not init prefab pool,cause asset path is null or empty.";

}  // namespace

// IdleNodeStack --------------------------------------------------------------------------------

int IdleNodeStack::Count() {
  // Nodes destroyed elsewhere while idle leave null references behind; they are dropped first so
  // that the count covers living nodes only.
  std::erase_if(m_kNodes, [](const pf::Ref<pf::Node>& n) { return !n; });
  return static_cast<int>(m_kNodes.size());
}

// Refuses null, a capacity of zero or less, and a full stack. On false the caller still holds the
// node and has to dispose of it.
bool IdleNodeStack::Push(pf::Node* node) {
  if (!node || m_iCapacity <= 0 || Full()) return false;
  m_kNodes.emplace_back(node);
  return true;
}

// Last in, first out. References whose node has died in the meantime are discarded on the way, so
// null means that no living idle node is left.
pf::Node* IdleNodeStack::Pop() {
  while (!m_kNodes.empty()) {
    pf::Node* n = m_kNodes.back().Get();
    m_kNodes.pop_back();
    if (n) return n;
  }
  return nullptr;
}

// TemplatePool ---------------------------------------------------------------------------------

RecycleScrollRectItemPool::TemplatePool::TemplatePool(std::string assetPath, int capacity)
    : m_kAssetName(AssetNameOf(assetPath)),
      m_kAssetPath(std::move(assetPath)),
      m_iCapacity(capacity),
      m_kStack(capacity) {}

// Releases the idle nodes and forgets the template, but leaves nodes already handed out alone.
// Raising the generation makes a load begun earlier on this pool fail the comparison in
// LoadSuccess and LoadFailure, so its late result cannot fill the cleared pool.
void RecycleScrollRectItemPool::TemplatePool::Clear() {
  while (pf::Node* n = m_kStack.Pop()) Release(n);
  m_kBasic = nullptr;
  m_bAsyncError = false;
  ++m_iGeneration;
}

// Single pool ----------------------------------------------------------------------------------

std::string RecycleScrollRectItemPool::AssetNameOf(const std::string& assetPath) {
  // The folder part goes first, so a dot in a folder name does no harm, and only the last
  // extension is cut: "ui/rows/Row.big.prefab" gives "Row.big". This name is the key that load
  // callbacks and the multiple pool use to find a TemplatePool.
  const size_t slash = assetPath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

void RecycleScrollRectItemPool::Release(pf::Node* node) {
  if (!node) return;
  // Nodes go back through the resource component while one exists; plain destruction is the
  // fallback when it is absent.
  if (QueuedResourceComponent* resource = Resource())
    resource->UnloadAsset(node);
  else
    pf::Destroy(node);
}

// Out-of-range values are clamped, so 12 becomes 9. The value is read when an async load starts,
// so a later change does not affect a load already requested.
void RecycleScrollRectItemPool::SetPriority(int priority) { m_iPriority = std::clamp(priority, 0, 9); }

bool RecycleScrollRectItemPool::IsTemplatePoolLoaded() const { return m_kPool && m_kPool->m_kBasic; }

// Also true while no pool has been made, not only after a failed load.
bool RecycleScrollRectItemPool::IsAsyncLoadError() const { return !m_kPool || m_kPool->m_bAsyncError; }

void RecycleScrollRectItemPool::ClearPool() {
  if (m_kPool) m_kPool->Clear();
}

void RecycleScrollRectItemPool::InitPool() {
  if (IsInit()) return;
  if (m_kAssetPath.empty()) {
    pf::Log::Error(kEmptyPath);
    return;
  }
  // The pool is stored before loading starts, because the callbacks find it again through
  // GetTemplatePool and would miss it if they ran inside the load call.
  m_kPool = std::make_unique<TemplatePool>(m_kAssetPath, m_iCapacity);
  if (m_bAsyncLoad)
    AsyncLoad(*m_kPool);
  else
    LoadSync(*m_kPool);
}

void RecycleScrollRectItemPool::InitPool(int iPriority) {
  // Set before InitPool, which may start the async load that uses it.
  SetPriority(iPriority);
  InitPool();
}

void RecycleScrollRectItemPool::RegisterLuaCallback(pf::LuaFunction kInit, pf::LuaFunction kUnInit) {
  m_kInitLuaFunc = std::move(kInit);
  m_kUnInitLuaFunc = std::move(kUnInit);
}

// A single pool has just one template, so the function that chooses a template is ignored here.
void RecycleScrollRectItemPool::RegisterLuaCallback(pf::LuaFunction kInit, pf::LuaFunction kUnInit,
                                                    pf::LuaFunction /*kAssignItem*/) {
  RegisterLuaCallback(std::move(kInit), std::move(kUnInit));
}

RecycleScrollRectItemPool::TemplatePool* RecycleScrollRectItemPool::GetTemplatePool(const std::string& assetName) {
  return m_kPool && m_kPool->m_kAssetName == assetName ? m_kPool.get() : nullptr;
}

void RecycleScrollRectItemPool::LoadSync(TemplatePool& pool) {
  QueuedResourceComponent* resource = Resource();
  if (!resource) {
    pf::Log::Error(pf::Cat("[RecycleScrollRectItemPool] No resource service to load ", pool.m_kAssetPath));
    return;
  }
  pool.m_kBasic = resource->LoadAssetSync<pf::Node>(pool.m_kAssetPath);
}

void RecycleScrollRectItemPool::AsyncLoad(TemplatePool& pool) {
  if (pool.m_kAssetPath.empty()) return;
  QueuedResourceComponent* resource = Resource();
  if (!resource) {
    pf::Log::Error(pf::Cat("[RecycleScrollRectItemPool] No resource service to load ", pool.m_kAssetPath));
    return;
  }
  LoadAssetCallbacks callbacks;
  // The callbacks hold a reference to the component plus the name and generation, not the
  // TemplatePool itself, since either object may be gone when the load ends. A dead component
  // reads as null and the result is dropped.
  const pf::Ref<RecycleScrollRectItemPool> self(this);
  const std::string name = pool.m_kAssetName;
  const uint64_t generation = pool.m_iGeneration;
  callbacks.LoadAssetSuccessCallback = [self, name, generation](const std::string&, pf::Object* asset, float,
                                                                const std::any&) {
    if (RecycleScrollRectItemPool* p = self.Get()) p->LoadSuccess(name, generation, asset);
  };
  callbacks.LoadAssetFailureCallback = [self, name, generation](const std::string&, LoadResourceStatus,
                                                                const std::string& error, const std::any&) {
    if (RecycleScrollRectItemPool* p = self.Get()) p->LoadFailure(name, generation, error);
  };
  resource->LoadAsset(pool.m_kAssetPath, nullptr, m_iPriority, callbacks);
}

void RecycleScrollRectItemPool::LoadSuccess(const std::string& assetName, uint64_t generation, pf::Object* asset) {
  TemplatePool* pool = GetTemplatePool(assetName);
  if (!pool || pool->m_iGeneration != generation || !asset) return;
  // An asset that is not a node casts to null, so the pool goes on reading as not loaded.
  pool->m_kBasic = dynamic_cast<pf::Node*>(asset);
}

void RecycleScrollRectItemPool::LoadFailure(const std::string& assetName, uint64_t generation,
                                            const std::string& errorMessage) {
  TemplatePool* pool = GetTemplatePool(assetName);
  if (!pool || pool->m_iGeneration != generation) return;
  pool->m_bAsyncError = true;
  pf::Log::Error(pf::Cat("[RecycleScrollRectItemPool:_loadFailure] Asset async load failure,asset name:", assetName,
                         " error message:", errorMessage));
}

// The template is tested before the idle stack, so nothing is handed out without one. A reused
// node comes back as Keep left it, inactive and under m_kPoolNode; activating and reparenting it
// is up to the caller.
pf::Node* RecycleScrollRectItemPool::Take(TemplatePool& pool) {
  pf::Node* basic = pool.m_kBasic.Get();
  if (!basic) return nullptr;
  if (pf::Node* idle = pool.m_kStack.Pop()) return idle;
  return pf::Instantiate(*basic);
}

pf::Node* RecycleScrollRectItemPool::Alloc(int /*iItemIndex*/) { return m_kPool ? Take(*m_kPool) : nullptr; }

void RecycleScrollRectItemPool::Keep(TemplatePool* pool, pf::Node* kItem) {
  // Room is checked before the node is touched, as Push would refuse it and leave it parked but
  // untracked. With capacity 2 and two idle nodes, a third is released. A null pool, from a name
  // the multiple pool does not know, ends the same way.
  if (!pool || pool->m_iCapacity <= 0 || pool->m_kStack.Full()) {
    Release(kItem);
    return;
  }
  kItem->SetActive(false);
  kItem->SetParent(m_kPoolNode.Get(), false);
  pool->m_kStack.Push(kItem);
}

void RecycleScrollRectItemPool::Dealloc(pf::Node* kItem) {
  if (!m_kPool || !kItem) return;
  Keep(m_kPool.get(), kItem);
}

void RecycleScrollRectItemPool::CallLua(const pf::LuaFunction& fn, const char* what, pf::Node* kItem,
                                        const int* index) {
  if (!fn) return;
  // Without an index the function receives the node alone. A Lua error is logged and goes no
  // further, so the caller carries on.
  pf::LuaResult r = index ? fn.Invoke(kItem, *index) : fn.Invoke(kItem);
  if (r.failed()) pf::Log::Error(pf::Cat("[RecycleScrollRectItemPool.", what, "] ", r.error, "\n", r.stackTrace));
}

void RecycleScrollRectItemPool::InitData(pf::Node* kItem, int iItemIndex) {
  // The name shows asset and index, such as "Row|12", and is rewritten whenever the node is filled
  // for another index.
  if (kItem && m_kPool) kItem->SetName(pf::Cat(m_kPool->m_kAssetName, "|", iItemIndex));
  CallLua(m_kInitLuaFunc, "InitData", kItem, &iItemIndex);
}

void RecycleScrollRectItemPool::UnInitData(pf::Node* kItem) { CallLua(m_kUnInitLuaFunc, "UnInitData", kItem, nullptr); }

void RecycleScrollRectItemPool::Awake() {
  if (m_bInitOnAwake) InitPool();
}

void RecycleScrollRectItemPool::OnDestroy() {
  // Clear comes before the reset because it is the step that passes the idle nodes to Release.
  if (m_kPool) m_kPool->Clear();
  m_kInitLuaFunc = {};
  m_kUnInitLuaFunc = {};
  m_kPool.reset();
}

// Multiple pool --------------------------------------------------------------------------------

size_t RecycleScrollRectMultipleItemPool::DistinctNames() const {
  // Paths that reduce to the same name count once and empty paths not at all, matching what
  // InitPool puts in the map.
  std::set<std::string> names;
  for (const PoolConfig& c : m_kAssetPathList)
    if (!c.m_kAssetPath.empty()) names.insert(AssetNameOf(c.m_kAssetPath));
  return names.size();
}

bool RecycleScrollRectMultipleItemPool::IsInit() const {
  // Compared with distinct names rather than list length: for "a/Row.prefab", "b/Row.prefab" and
  // "a/Cell.prefab" the map holds 2 pools and DistinctNames gives 2, so the skipped duplicate does
  // not keep this false.
  return !m_kTemplatePoolMap.empty() && m_kTemplatePoolMap.size() == DistinctNames();
}

bool RecycleScrollRectMultipleItemPool::IsTemplatePoolLoaded() const {
  for (const auto& [name, pool] : m_kTemplatePoolMap)
    if (!pool->m_kBasic) return false;
  return true;
}

bool RecycleScrollRectMultipleItemPool::IsAsyncLoadError(const std::string& assetName) const {
  // Synchronous loading never reports an error here. In async mode a name without a pool counts as
  // an error.
  if (!m_bAsyncLoad) return false;
  auto it = m_kTemplatePoolMap.find(assetName);
  return it == m_kTemplatePoolMap.end() || it->second->m_bAsyncError;
}

bool RecycleScrollRectMultipleItemPool::TemplatePoolLoaded(const std::string& assetName) const {
  auto it = m_kTemplatePoolMap.find(assetName);
  return it != m_kTemplatePoolMap.end() && it->second->m_kBasic;
}

void RecycleScrollRectMultipleItemPool::ClearPool() {
  for (auto& [name, pool] : m_kTemplatePoolMap) pool->Clear();
}

void RecycleScrollRectMultipleItemPool::InitPool() {
  if (m_kAssetPathList.empty() || IsInit()) return;
  // Reached when the map does not match the configured list. The old pools are cleared before they
  // are dropped so that their idle nodes are released.
  ClearPool();
  m_kTemplatePoolMap.clear();
  for (const PoolConfig& c : m_kAssetPathList) {
    if (c.m_kAssetPath.empty()) {
      pf::Log::Error(kEmptyPath);
      continue;
    }
    const std::string name = AssetNameOf(c.m_kAssetPath);
    // The first path with a given name wins, since the map and the node names can tell templates
    // apart by name only.
    if (m_kTemplatePoolMap.count(name)) {
      pf::Log::Error(pf::Cat("[RecycleScrollRectMultipleItemPool.InitPool] Two templates named ", name,
                             "; left out: ", c.m_kAssetPath));
      continue;
    }
    TemplatePool& pool = *(m_kTemplatePoolMap[name] = std::make_unique<TemplatePool>(c.m_kAssetPath, c.m_iCapacity));
    if (m_bAsyncLoad)
      AsyncLoad(pool);
    else
      LoadSync(pool);
  }
}

void RecycleScrollRectMultipleItemPool::RegisterLuaCallback(pf::LuaFunction kInit, pf::LuaFunction kUnInit) {
  RecycleScrollRectItemPool::RegisterLuaCallback(std::move(kInit), std::move(kUnInit));
}

// Only this overload sets the function that picks a template, and Alloc returns null without it.
// The two-argument overload leaves an earlier one in place.
void RecycleScrollRectMultipleItemPool::RegisterLuaCallback(pf::LuaFunction kInit, pf::LuaFunction kUnInit,
                                                            pf::LuaFunction kAssignItem) {
  RecycleScrollRectItemPool::RegisterLuaCallback(std::move(kInit), std::move(kUnInit));
  m_kLuaAssignTemplatePath = std::move(kAssignItem);
}

RecycleScrollRectItemPool::TemplatePool* RecycleScrollRectMultipleItemPool::GetTemplatePool(
    const std::string& assetName) {
  auto it = m_kTemplatePoolMap.find(assetName);
  return it == m_kTemplatePoolMap.end() ? nullptr : it->second.get();
}

pf::Node* RecycleScrollRectMultipleItemPool::Alloc(int iItemIndex) {
  if (!IsInit() || !m_kLuaAssignTemplatePath) return nullptr;
  // Lua is asked on every call which template the index uses. Its answer is reduced by
  // AssetNameOf, so a full path and a bare asset name find the same pool.
  pf::LuaResult r = m_kLuaAssignTemplatePath.Invoke(iItemIndex);
  if (r.failed()) {
    pf::Log::Error(pf::Cat("[RecycleScrollRectMultipleItemPool.Alloc] ", r.error, "\n", r.stackTrace));
    return nullptr;
  }
  const pf::LuaValue first = r.First();
  if (!first.IsString() && !first.IsNumber()) return nullptr;
  const std::string path = first.ToString();
  if (path.empty()) return nullptr;
  TemplatePool* pool = GetTemplatePool(AssetNameOf(path));
  if (!pool) return nullptr;
  pf::Node* node = Take(*pool);
  // The name is more than a label: Dealloc reads the owning pool from it, so it must stay
  // unchanged while the node is in use.
  if (node) node->SetName(pf::Cat(pool->m_kAssetName, "|", iItemIndex));
  return node;
}

void RecycleScrollRectMultipleItemPool::Dealloc(pf::Node* kItem) {
  if (!IsInit() || !kItem) return;
  std::string name = kItem->name();
  // Cuts at the last bar, so an asset name that itself contains one survives: "a|b|7" gives "a|b".
  // A name with no bar is looked up whole.
  if (const size_t bar = name.rfind('|'); bar != std::string::npos) name.resize(bar);
  Keep(GetTemplatePool(name), kItem);
}

void RecycleScrollRectMultipleItemPool::InitData(pf::Node* kItem, int iItemIndex) {
  // Unlike the single pool, this does not rename the node, because Alloc has already given it the
  // name that Dealloc depends on.
  CallLua(m_kInitLuaFunc, "InitData", kItem, &iItemIndex);
}

void RecycleScrollRectMultipleItemPool::LoadSuccess(const std::string& assetName, uint64_t generation,
                                                    pf::Object* asset) {
  TemplatePool* pool = GetTemplatePool(assetName);
  if (!pool) {
    pf::Log::Error("[RecycleScrollRectMultipleItemPool._loadSuccess] Load asset success but can not found this prefab pool.");
    return;
  }
  // A result from before the pool was last cleared is ignored, as is a null asset.
  if (pool->m_iGeneration != generation || !asset) return;
  pool->m_kBasic = dynamic_cast<pf::Node*>(asset);
}

void RecycleScrollRectMultipleItemPool::LoadFailure(const std::string& assetName, uint64_t generation,
                                                    const std::string& errorMessage) {
  TemplatePool* pool = GetTemplatePool(assetName);
  if (!pool) {
    pf::Log::Error(pf::Cat("[RecycleScrollRectMultipleItemPool._loadFailure] Load asset failure but can not found this "
                           "prefab pool, asset name:",
                           assetName));
    return;
  }
  if (pool->m_iGeneration != generation) return;
  pool->m_bAsyncError = true;
  pf::Log::Error(pf::Cat("[RecycleScrollRectMultipleItemPool._loadFailure] Asset async load failure,asset name:",
                         assetName, " error message:", errorMessage));
}

void RecycleScrollRectMultipleItemPool::OnDestroy() {
  // Clears the pools in the map, where this class keeps them, before the map destroys them, so
  // that idle nodes are released first.
  for (auto& [name, pool] : m_kTemplatePoolMap) pool->Clear();
  m_kTemplatePoolMap.clear();
  m_kInitLuaFunc = {};
  m_kUnInitLuaFunc = {};
  m_kLuaAssignTemplatePath = {};
}

}  // namespace hm
