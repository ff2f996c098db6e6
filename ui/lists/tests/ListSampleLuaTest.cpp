// The sample list screen: a prefab with a vertical list and a single item pool, filled by a Lua
// script through the Lua host.
#include <memory>
#include <string>

#include "ListFixture.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Object.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/lists/ListTypes.h"
#include "ui/lists/RecycleScrollRectItemPool.h"
#include "ui/lua/LuaHost.h"

namespace hm::testing {
namespace {

constexpr const char* kSample = "Assets/GameMain/UI/Lists/RecycleListSample.prefab";

// Builds the chain a script needs: a content store, the asset system over it, the resource
// component and the Lua host.
class ListSampleLuaTest : public ListFixture {
 protected:
  void SetUp() override {
    ListFixture::SetUp();
    ListTypes::Register();
    store.AddRoot("content");
    // The catalog lives in memory and lists the script folder under one label.
    store.RegisterMemory("catalog.json", R"({"id": "main", "version": "1",
        "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
    assets = std::make_unique<pf::Addressables>(store);
    assets->LoadContentCatalogAsync("catalog.json").WaitForCompletion();
    LuaHost::SetAssetSystem(assets.get());
    framework = pf::Node::Create("GameFramework");
    // Kept inactive until the resource component has its asset system and the host is attached, so
    // neither wakes half set up.
    framework->SetActive(false);
    resource = framework->AddComponent<QueuedResourceComponent>();
    resource->SetAddressables(assets.get());
    host = framework->AddComponent<LuaHost>();
    framework->SetActive(true);
    GameEntry::SetLuaComp(host);
    ASSERT_TRUE(host->InitAsync());
  }
  // The global host pointer is cleared before the host is destroyed, and the asset system is
  // withdrawn only afterwards, so the host still has it while it goes down.
  void TearDown() override {
    GameEntry::SetLuaComp(nullptr);
    pf::DestroyImmediate(framework);
    LuaHost::SetAssetSystem(nullptr);
    ListFixture::TearDown();
  }
  // A script error fails the test with the code and the Lua message; otherwise the first result
  // comes back as text.
  std::string Run(const std::string& code) {
    pf::LuaResult r = host->DoString(code, "t");
    EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
    return r.First().ToString();
  }
  void Global(const char* name, pf::Object* o) {
    // Push leaves the object on top of the Lua stack and lua_setglobal pops it, so the stack ends
    // at its former height.
    pf::LuaStack<pf::Object*>::Push(LuaHost::GetLuaState()->L(), o);
    lua_setglobal(LuaHost::GetLuaState()->L(), name);
  }

  pf::ContentStore store;
  std::unique_ptr<pf::Addressables> assets;
  pf::Node* framework = nullptr;
  QueuedResourceComponent* resource = nullptr;
  LuaHost* host = nullptr;
};

TEST_F(ListSampleLuaTest, ScriptFillsAThousandItemsThroughThePool) {
  pf::Node* tmpl = resource->LoadAssetSync<pf::Node>(kSample);
  ASSERT_NE(tmpl, nullptr);
  pf::Node* screen = pf::Instantiate(*tmpl, canvasNode);
  auto* l = screen->GetComponent<RecycleVerticalScrollRect>();
  pf::Node* poolNode = screen->Find("Pool");
  ASSERT_TRUE(l && poolNode);
  auto* pool = poolNode->GetComponent<RecycleScrollRectItemPool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->IsTemplatePoolLoaded());
  Global("list", l);
  Global("pool", pool);
  // The result is stored in a global, not a local, because later Run calls are separate chunks
  // that read sample.seen.
  Run("local S = require 'RecycleListSample' sample = S.Fill(list, pool, 1000)");

  EXPECT_EQ(l->totalCount, 1000);
  EXPECT_EQ(l->itemTypeStart, 0);
  ASSERT_GE(l->itemTypeEnd, 5);
  pf::Node* contentNode = l->content()->node();
  // The end index is exclusive and the start is 0, so the end equals the number of live nodes.
  ASSERT_EQ(contentNode->childCount(), l->itemTypeEnd);
  for (int i = 0; i < contentNode->childCount(); ++i) {
    EXPECT_EQ(contentNode->GetChild(i)->name(), "RecycleListItem|" + std::to_string(i));
    EXPECT_TRUE(contentNode->GetChild(i)->activeSelf());
  }
  // The init function saw (node, index) for each line shown, in order.
  EXPECT_EQ(Run("local out = {} for i, s in ipairs(sample.seen) do out[i] = s.name .. '=' .. s.index end "
                "return table.concat(out, ' ', 1, 3)"),
            "RecycleListItem|0=0 RecycleListItem|1=1 RecycleListItem|2=2");
  // Equal counts show that the init function ran once for each live node, with no item filled
  // twice.
  EXPECT_EQ(Run("return tostring(#sample.seen == list.content.childCount)"), "true");

  // Half way down the list the nodes are recycled: the pool keeps a few, the list never holds
  // more than the view needs.
  l->SetVerticalNormalizedPosition(0.5f);
  // Half of the hidden length puts the first visible line a little before 500: with six lines in
  // view it would be (1000 - 6) / 2 = 497. The wide lower bound allows for lines kept above the
  // view.
  EXPECT_GT(l->itemTypeStart, 400);
  EXPECT_LT(l->itemTypeStart, 510);
  EXPECT_LE(contentNode->childCount(), 10);
  // The name carries the data index, so a recycled node that was not filled again would fail here.
  EXPECT_EQ(contentNode->GetChild(0)->name(), "RecycleListItem|" + std::to_string(l->itemTypeStart));
  EXPECT_EQ(l->InvariantError(), "");
}

}  // namespace
}  // namespace hm::testing
