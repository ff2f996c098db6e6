#pragma once
// A Lua host booted over the sample scripts of content/ (the "SCR" label), registered as the
// game's Lua component while it lives. For tests on a fixture that owns the content store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/entry/GameEntry.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Node.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaHost.h"

namespace hm::test {

class SampleLuaHost {
 public:
  // False (with a test failure) when the host does not boot.
  bool Boot(pf::ContentStore& store) {
    store.AddRoot("content");
    store.RegisterMemory("catalog.json", R"({"id": "main", "version": "1",
        "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
    assets = std::make_unique<pf::Addressables>(store);
    assets->LoadContentCatalogAsync("catalog.json").WaitForCompletion();
    LuaHost::SetAssetSystem(assets.get());
    framework = pf::Node::Create("GameFramework");
    host = framework->AddComponent<LuaHost>();
    GameEntry::SetLuaComp(host);
    const bool ok = host->InitAsync();
    EXPECT_TRUE(ok);
    return ok;
  }
  void Shutdown() {
    if (framework == nullptr) return;
    GameEntry::SetLuaComp(nullptr);
    pf::DestroyImmediate(framework);
    framework = nullptr;
    host = nullptr;
    LuaHost::SetAssetSystem(nullptr);
  }
  ~SampleLuaHost() { Shutdown(); }

  // The chunk's first result as text; a failure fails the test.
  std::string Run(const std::string& code) {
    pf::LuaResult r = host->DoString(code, "t");
    EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
    return r.First().ToString();
  }
  void Global(const char* name, pf::Object* o) {
    pf::LuaStack<pf::Object*>::Push(LuaHost::GetLuaState()->L(), o);
    lua_setglobal(LuaHost::GetLuaState()->L(), name);
  }

  std::unique_ptr<pf::Addressables> assets;
  pf::Node* framework = nullptr;
  LuaHost* host = nullptr;
};

}  // namespace hm::test
