#pragma once
// Item pools for the recycling list: they make item nodes from template assets, keep released
// nodes for reuse in a bounded stack per template, and hand every item to Lua for filling and
// clearing. RecycleScrollRectItemPool makes every item from one template;
// RecycleScrollRectMultipleItemPool holds several and asks a Lua function which template an
// index needs. Templates load through the resource service, at once or queued.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaFunction.h"
#include "ui/lists/IRecycleScrollDataSource.h"
#include "ui/lists/IRecycleScrollItemSource.h"

namespace pf {
class Node;
class Object;
}  // namespace pf

namespace hm {

// A bounded last-in first-out stack of idle nodes; a node destroyed while idle is skipped.
class IdleNodeStack {
 public:
  explicit IdleNodeStack(int capacity) : m_iCapacity(capacity) {}
  // False, keeping nothing, when the capacity is 0 or less or the stack is full.
  bool Push(pf::Node* node);
  // The most recently pushed live node, or null.
  pf::Node* Pop();
  int Count();
  bool Full() { return Count() >= m_iCapacity; }

 private:
  int m_iCapacity;
  std::vector<pf::Ref<pf::Node>> m_kNodes;
};

class RecycleScrollRectItemPool : public pf::Component,
                                  public IRecycleScrollItemSource,
                                  public IRecycleScrollDataSource {
 public:
  class TemplatePool {
   public:
    TemplatePool(std::string assetPath, int capacity);
    virtual ~TemplatePool() = default;
    // Gives every idle node to the resource service and forgets the template; a load still
    // under way for it is not installed.
    virtual void Clear();

    std::string m_kAssetName;
    std::string m_kAssetPath;
    pf::Ref<pf::Node> m_kBasic;
    bool m_bAsyncError = false;
    int m_iCapacity = 0;
    IdleNodeStack m_kStack;
    uint64_t m_iGeneration = 0;  // grows on Clear
  };

  // The file name of a path without folder and extension.
  static std::string AssetNameOf(const std::string& assetPath);
  // Gives a node back to the resource service (destroyed at once when there is none).
  static void Release(pf::Node* node);

  bool m_bInitOnAwake = true;
  pf::Ref<pf::Node> m_kPoolNode;
  std::string m_kAssetPath;
  int m_iPriority = 3;
  int m_iCapacity = 10;
  bool m_bAsyncLoad = false;

  const std::string& AssetPath() const { return m_kAssetPath; }
  void SetAssetPath(std::string path) { m_kAssetPath = std::move(path); }
  int Priority() const { return m_iPriority; }
  void SetPriority(int priority);
  int Capacity() const { return m_iCapacity; }
  void SetCapacity(int capacity) { m_iCapacity = capacity; }
  bool AsyncLoad() const { return m_bAsyncLoad; }
  void SetAsyncLoad(bool async) { m_bAsyncLoad = async; }

  virtual bool IsInit() const { return m_kPool != nullptr; }
  virtual bool IsTemplatePoolLoaded() const;
  // True when not set up or the template's load failed.
  bool IsAsyncLoadError() const;
  virtual void ClearPool();
  void RefreshPool() {}
  virtual void InitPool();
  void InitPool(int iPriority);
  virtual void RegisterLuaCallback(pf::LuaFunction kInit, pf::LuaFunction kUnInit);
  virtual void RegisterLuaCallback(pf::LuaFunction kInit, pf::LuaFunction kUnInit, pf::LuaFunction kAssignItem);
  virtual TemplatePool* GetTemplatePool(const std::string& assetName);

  pf::Node* Alloc(int iItemIndex) override;
  void Dealloc(pf::Node* kItem) override;
  void InitData(pf::Node* kItem, int iItemIndex) override;
  void UnInitData(pf::Node* kItem) override;

  void Awake() override;
  void OnDestroy() override;

 protected:
  // Starts the queued load of a template; its answer goes to LoadSuccess / LoadFailure while
  // this pool lives and the template was not cleared since.
  void AsyncLoad(TemplatePool& pool);
  void LoadSync(TemplatePool& pool);
  virtual void LoadSuccess(const std::string& assetName, uint64_t generation, pf::Object* asset);
  virtual void LoadFailure(const std::string& assetName, uint64_t generation, const std::string& errorMessage);
  // A copy of the pool's template, or its last idle node; null until loaded.
  static pf::Node* Take(TemplatePool& pool);
  // Keeps the node idle in the pool, or releases it.
  void Keep(TemplatePool* pool, pf::Node* kItem);
  void CallLua(const pf::LuaFunction& fn, const char* what, pf::Node* kItem, const int* index);

  pf::LuaFunction m_kInitLuaFunc;
  pf::LuaFunction m_kUnInitLuaFunc;
  std::unique_ptr<TemplatePool> m_kPool;
};

class RecycleScrollRectMultipleItemPool : public RecycleScrollRectItemPool {
 public:
  struct PoolConfig {
    std::string m_kAssetPath;
    int m_iCapacity = 10;
  };

  std::vector<PoolConfig> m_kAssetPathList;

  // Set up: one template pool for every distinct asset name of the configs.
  bool IsInit() const override;
  bool IsTemplatePoolLoaded() const override;
  // False when loading at once; else true when no template of that name exists or its load
  // failed.
  bool IsAsyncLoadError(const std::string& assetName) const;
  bool TemplatePoolLoaded(const std::string& assetName) const;
  void ClearPool() override;
  void InitPool() override;
  using RecycleScrollRectItemPool::InitPool;
  void RegisterLuaCallback(pf::LuaFunction kInit, pf::LuaFunction kUnInit) override;
  void RegisterLuaCallback(pf::LuaFunction kInit, pf::LuaFunction kUnInit, pf::LuaFunction kAssignItem) override;
  TemplatePool* GetTemplatePool(const std::string& assetName) override;

  pf::Node* Alloc(int iItemIndex) override;
  void Dealloc(pf::Node* kItem) override;
  void InitData(pf::Node* kItem, int iItemIndex) override;

  void OnDestroy() override;

 protected:
  void LoadSuccess(const std::string& assetName, uint64_t generation, pf::Object* asset) override;
  void LoadFailure(const std::string& assetName, uint64_t generation, const std::string& errorMessage) override;

 private:
  size_t DistinctNames() const;

  std::map<std::string, std::unique_ptr<TemplatePool>> m_kTemplatePoolMap;
  pf::LuaFunction m_kLuaAssignTemplatePath;
};

}  // namespace hm
