/*
 * Exercises reference counting of loads and rewriting of bundle locations against an in-memory
 * content store. Tests register content, start loads through the fixture's component and then
 * drain the main-thread queue, which is when asynchronous completions reach their callbacks. A
 * handle is counted under a key made of address and type name, so one address loaded as two types
 * has two separate counts. The list of packaged bundles is set by a static call and outlives a
 * fixture, so it has to be emptied after a test.
 */
#include <gtest/gtest.h>

#include "foundation/resource/KeyedAssetComponent.h"
#include "foundation/resource/tests/ResourceTestKit.h"
#include "platform/assets/TextAsset.h"

namespace hm {
namespace {

class KeyedAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main-thread queue is shared by the process, so completions left over from another test
    // are dropped before this one starts.
    pf::MainThread::Clear();
    store.RegisterMemory("Assets/Data/x.txt", "x");
  }
  void TearDown() override {
    pf::MainThread::Clear();
    KeyedAssetComponent::SetLocalAssetInfos({});
  }
  // Declaration order matters: assets is built from the store and keyed from assets, and
  // destruction runs the other way round.
  pf::ContentStore store;
  pf::Addressables assets{store};
  KeyedAssetComponent keyed{assets};
};

TEST_F(KeyedAssetTest, KeyIsAddressTwoUnderscoresAndTypeName) {
  EXPECT_EQ(KeyedAssetComponent::GetKey<pf::TextAsset>("Assets/A.txt"), "Assets/A.txt__pf.TextAsset");
  EXPECT_EQ(KeyedAssetComponent::GetKey<pf::Object>("Assets/A.txt"), "Assets/A.txt__pf.Object");
}

TEST_F(KeyedAssetTest, ReleaseCountsDownToTheHandleRelease) {
  const auto& text = pf::AssetType::Of<pf::TextAsset>();
  const auto& object = pf::AssetType::Of<pf::Object>();
  int loaded = 0;
  auto onLoaded = [&](const pf::AsyncOperationHandle&) { ++loaded; };
  keyed.LoadAssetAsync("Assets/Data/x.txt", text, onLoaded, nullptr);
  keyed.LoadAssetAsync("Assets/Data/x.txt", text, onLoaded, nullptr);
  // Three loads but two keys: the text key ends with count 2 and the object key with count 1.
  keyed.LoadAssetAsync("Assets/Data/x.txt", object, onLoaded, nullptr);
  pf::MainThread::Drain();
  EXPECT_EQ(loaded, 3);
  std::string key = KeyedAssetComponent::GetKey("Assets/Data/x.txt", text);
  EXPECT_EQ(keyed.Count(key), 2u);
  EXPECT_EQ(keyed.Count(KeyedAssetComponent::GetKey("Assets/Data/x.txt", object)), 1u) << "own handle per type";
  // The handle is copied while the entry exists, because the last release removes the entry and
  // validity is then checked on the copy.
  pf::AsyncOperationHandle h = keyed.Handles().at(key).handle;
  // This reference does not keep the asset alive; it turns false when the asset is destroyed,
  // which the end of the test relies on.
  pf::Ref<pf::Object> asset(h.Asset());
  ASSERT_TRUE(asset);

  keyed.Release("Assets/Data/x.txt", text);
  EXPECT_EQ(keyed.Count(key), 1u);
  EXPECT_TRUE(h.IsValid());
  keyed.Release("Assets/Data/x.txt", text);
  EXPECT_FALSE(keyed.Contains(key));
  EXPECT_FALSE(h.IsValid());
  EXPECT_FALSE(asset);
  keyed.Release("Assets/Data/x.txt", text);  // nothing left: no effect
  // The three text releases left the count of the other type alone.
  EXPECT_EQ(keyed.Count(KeyedAssetComponent::GetKey("Assets/Data/x.txt", object)), 1u);
}

TEST_F(KeyedAssetTest, FailedLoadDropsTheKeyAndTheNextLoadStartsAfresh) {
  Logs logs;
  const auto& text = pf::AssetType::Of<pf::TextAsset>();
  std::vector<std::string> failed;
  auto onFailed = [&](const std::string& key) { failed.push_back(key); };
  keyed.LoadAssetAsync("Assets/Data/late.txt", text, nullptr, onFailed);
  keyed.LoadAssetAsync("Assets/Data/late.txt", text, nullptr, onFailed);
  std::string key = KeyedAssetComponent::GetKey("Assets/Data/late.txt", text);
  // Kept for comparison with the handle of the retry, after the failure has removed this entry.
  auto firstHandle = keyed.Handles().at(key).handle;
  pf::MainThread::Drain();
  // A failure is reported once per holder, and the callback receives the key with its type suffix,
  // not the bare address.
  EXPECT_EQ(failed, (std::vector<std::string>{key, key}));
  EXPECT_FALSE(keyed.Contains(key));
  EXPECT_TRUE(logs.Contains("资源加载出错：" + key));

  store.RegisterMemory("Assets/Data/late.txt", "now here");
  int loaded = 0;
  keyed.LoadAssetAsync("Assets/Data/late.txt", text, [&](const pf::AsyncOperationHandle&) { ++loaded; }, onFailed);
  // A different handle proves that the retry does not reuse the failed operation, which could not
  // see the content registered since.
  EXPECT_FALSE(keyed.Handles().at(key).handle == firstHandle);
  pf::MainThread::Drain();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(keyed.Count(key), 1u);
}

TEST_F(KeyedAssetTest, SyncLoadOfAKeyStillLoadingWaitsForIt) {
  const auto& text = pf::AssetType::Of<pf::TextAsset>();
  int loaded = 0;
  keyed.LoadAssetAsync("Assets/Data/x.txt", text, [&](const pf::AsyncOperationHandle&) { ++loaded; }, nullptr);
  // No drain comes before this call, so the synchronous load itself has to finish the pending
  // operation.
  auto* t = keyed.LoadAsset<pf::TextAsset>("Assets/Data/x.txt");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "x");
  EXPECT_EQ(loaded, 1) << "the async holder was answered by the wait";
  // One reference belongs to the asynchronous holder and one to the synchronous caller, so each
  // has to be released separately.
  EXPECT_EQ(keyed.Count(KeyedAssetComponent::GetKey("Assets/Data/x.txt", text)), 2u);
  // A completion still queued would be delivered here; the count staying at 1 shows that the
  // holder is not called twice.
  pf::MainThread::Drain();
  EXPECT_EQ(loaded, 1);

  EXPECT_EQ(keyed.LoadAsset<pf::TextAsset>("Assets/Data/none.txt"), nullptr);
  EXPECT_FALSE(keyed.Contains(KeyedAssetComponent::GetKey("Assets/Data/none.txt", text)))
      << "a failed sync load keeps no reference";
}

TEST_F(KeyedAssetTest, LocationRewriteStaysInsideThePackagedFolder) {
  // The malformed URLs are listed too, so their refusal below comes from their path and not from
  // being absent from the list.
  KeyedAssetComponent::SetLocalAssetInfos({
      "http://cdn.test/a/b.bundle",
      "https://cdn.test/ui%20pack.bundle?v=3",
      "http://cdn.test/x/../../../etc/passwd",
      "http://cdn.test/%2e%2e/%2E%2E/secret.bundle",
      "http://cdn.test/a/./b.bundle",
      "http://cdn.test/a%5cb.bundle",
      "http://cdn.test",
  });
  struct Case {
    std::string id;
    bool bundle;
    std::string expected;
    // True when the id comes back unchanged and a refusal is logged. An id that is merely not
    // listed, or not a bundle, also comes back unchanged but logs nothing.
    bool refused;
  };
  // In the second case host and query are dropped and %20 is decoded, giving "StreamingAssets/ui
  // pack.bundle". Encoded dots (%2e%2e) and an encoded backslash (%5c) are refused like plain
  // ones, so the check has to look at the decoded path. A URL with no path at all is refused as
  // well.
  const Case cases[] = {
      {"http://cdn.test/a/b.bundle", true, "StreamingAssets/a/b.bundle", false},
      {"https://cdn.test/ui%20pack.bundle?v=3", true, "StreamingAssets/ui pack.bundle", false},
      {"http://cdn.test/a/b.bundle", false, "http://cdn.test/a/b.bundle", false},
      {"http://cdn.test/other.bundle", true, "http://cdn.test/other.bundle", false},
      {"bundles/local.bundle", true, "bundles/local.bundle", false},
      {"http://cdn.test/x/../../../etc/passwd", true, "http://cdn.test/x/../../../etc/passwd", true},
      {"http://cdn.test/%2e%2e/%2E%2E/secret.bundle", true, "http://cdn.test/%2e%2e/%2E%2E/secret.bundle", true},
      {"http://cdn.test/a/./b.bundle", true, "http://cdn.test/a/./b.bundle", true},
      {"http://cdn.test/a%5cb.bundle", true, "http://cdn.test/a%5cb.bundle", true},
      {"http://cdn.test", true, "http://cdn.test", true},
  };
  for (const auto& c : cases) {
    Logs logs;
    pf::ResourceLocation loc{c.id, "ui", c.bundle};
    EXPECT_EQ(assets.ResolveInternalId(loc), c.expected) << c.id;
    EXPECT_EQ(logs.Contains("Refused path outside the packaged folder"), c.refused) << c.id;
  }
}

TEST_F(KeyedAssetTest, PackagedBundleIsReadInsteadOfDownloaded) {
  store.RegisterMemory("StreamingAssets/b/ui.bundle", R"({"assets": {"Assets/UI/T.txt": "packaged"}})");
  store.RegisterMemory("cat.json", R"({"id": "c", "bundles": [{"name": "ui",
      "location": "http://127.0.0.1:9/b/ui.bundle", "sha256": "0000000000000000000000000000000000000000000000000000000000000000", "size": 10}],
      "entries": [{"key": "Assets/UI/T.txt", "bundle": "ui"}]})");
  auto cat = assets.LoadContentCatalogAsync("cat.json");
  cat.WaitForCompletion();
  ASSERT_TRUE(cat.Succeeded()) << cat.Error();
  // Set after the catalog was loaded, so the rewrite has to apply when a location is resolved, not
  // when the catalog is read. The URL path /b/ui.bundle maps to the StreamingAssets/b/ui.bundle
  // registered above.
  KeyedAssetComponent::SetLocalAssetInfos({"http://127.0.0.1:9/b/ui.bundle"});
  // The catalog gives the bundle a size of 10, yet nothing is left to download because the
  // packaged copy is used.
  EXPECT_EQ(assets.GetDownloadSizeAsync({"Assets/UI/T.txt"}).ResultAs<int64_t>(), 0);
  auto* t = keyed.LoadAsset<pf::TextAsset>("Assets/UI/T.txt");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "packaged");
}

}  // namespace
}  // namespace hm
