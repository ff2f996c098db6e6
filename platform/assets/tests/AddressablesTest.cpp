/*
 * Exercises catalogs, downloads, loading and scenes through Addressables, then the fetcher on its
 * own, against a real HTTP server on a second thread. Completions need the main-thread queue, so a
 * test drains it or waits on the handle before it reads a result. The fixture puts shipped files
 * in a memory store, and the bundle tests map one of those keys to a bundle with different text,
 * so the loaded text tells which copy was used. The last test checks the URL rule alone, with no
 * traffic.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/WebRequestFetcher.h"
#include "platform/assets/HttpFetcher.h"
#include "platform/assets/SceneInstance.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"

namespace pf {
namespace {

// A bundle server on 127.0.0.1 with an ephemeral port.
class BundleServer {
 public:
  BundleServer() {
    // One request per connection, so stopping does not wait for idle keep-alive connections.
    server_.set_keep_alive_max_count(1);
    // Bound before the thread starts, so port_ is set before Url can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits at most 1000 x 2 ms, about two seconds, for the server to come up.
    for (int i = 0; i < 1000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~BundleServer() {
    // Stopping makes listen_after_bind return; without it the join would not end.
    server_.stop();
    thread_.join();
  }
  void Serve(const std::string& path, std::string body) {
    // The handler keeps its own copy of the body, since it runs on a server thread after Serve has
    // returned.
    server_.Get(path, [body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/octet-stream");
    });
  }
  // Answers `path` only once Release() is called (or after five seconds).
  void Hold(const std::string& path, std::string body) {
    server_.Get(path, [this, body](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 2500 && !released_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      res.set_content(body, "application/octet-stream");
    });
  }
  void Release() { released_ = true; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  // Atomic because the test thread sets it while a server thread polls it.
  std::atomic<bool> released_{false};
  int port_ = 0;
  std::thread thread_;
};

// Drains the main-thread queue until the handle is done (bounded).
bool PumpUntilDone(const AsyncOperationHandle& h) {
  // At most 5000 sleeps of 2 ms, about ten seconds, so a handle that never finishes fails the test
  // rather than hanging it. The second IsDone check skips the sleep when the drain has just
  // finished the operation.
  for (int i = 0; i < 5000 && !h.IsDone(); ++i) {
    MainThread::Drain();
    if (!h.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return h.IsDone();
}

// Gives a bundle document of the form {"assets": {key: text}}. The catalog hash is taken over this
// exact string, so the same bytes must be served for the two to match.
std::string Bundle(const std::string& key, const std::string& text) {
  nlohmann::json doc;
  doc["assets"][key] = text;
  return doc.dump();
}

// Gives a catalog with one bundle, "ui", and two entries: the title file, which lives in that
// bundle under label UI, and the Assets/Lua folder under label SCR, which names no bundle. The
// "update" key is left out when no address is passed.
std::string Catalog(const std::string& id, const std::string& version, const std::string& location,
                    const std::string& sha, int64_t size, const std::string& update = {}) {
  nlohmann::json doc;
  doc["id"] = id;
  doc["version"] = version;
  if (!update.empty()) doc["update"] = update;
  doc["bundles"] = nlohmann::json::array({{{"name", "ui"}, {"location", location}, {"sha256", sha}, {"size", size}}});
  doc["entries"] = nlohmann::json::array(
      {{{"key", "Assets/UI/Title.txt"}, {"bundle", "ui"}, {"labels", {"UI"}}},
       {{"folder", "Assets/Lua"}, {"labels", {"SCR"}}}});
  return doc.dump();
}

class AddressablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops callbacks an earlier test may have left queued, so they do not run inside this one.
    MainThread::Clear();
    store.RegisterMemory("Assets/UI/Title.txt", "shipped title");
    store.RegisterMemory("Assets/Lua/GameEntry.lua.txt", "return 1");
    store.RegisterMemory("Assets/Lua/Net.lua.txt", "return 2");
  }
  void TearDown() override { MainThread::Clear(); }

  // Passes the text through the store, the way a shipped catalog would arrive, and pumps until it
  // is loaded. Failures are recorded with EXPECT, so the calling test goes on after one.
  AsyncOperationHandle LoadCatalog(const std::string& text) {
    store.RegisterMemory("catalogs/main.json", text);
    auto h = assets.LoadContentCatalogAsync("catalogs/main.json");
    EXPECT_TRUE(PumpUntilDone(h));
    EXPECT_TRUE(h.Succeeded()) << h.Error();
    return h;
  }

  ContentStore store;
  BundleServer server;
  // Declared last so that it is destroyed first, while the store and the server are still there.
  Addressables assets{store, std::make_shared<WebRequestFetcher>()};
};

// The catalog holds the hash of the good bundle while the server sends the other one. The transfer
// itself works, so only the hash comparison can make the download fail.
TEST_F(AddressablesTest, DownloadedBundleIsUsedOnlyWhenItsHashMatches) {
  std::string good = Bundle("Assets/UI/Title.txt", "downloaded title");
  std::string tampered = Bundle("Assets/UI/Title.txt", "tampered title");
  server.Serve("/ui.bundle", tampered);
  LoadCatalog(Catalog("main", "1", server.Url("/ui.bundle"), Sha256::Hex(good), 1000));

  auto size = assets.GetDownloadSizeAsync({"UI"});
  ASSERT_TRUE(size.IsDone()) << "the size is answered at once";
  // The figure is the size written in the catalog, not the length of the served body.
  EXPECT_EQ(size.ResultAs<int64_t>(), 1000);

  // Starts before the download so that the line logged on the mismatch is captured.
  LogCapture logs;
  auto download = assets.DownloadDependenciesAsync({"UI"});
  ASSERT_TRUE(PumpUntilDone(download));
  EXPECT_EQ(download.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(download.Error().find("does not match its catalog hash"), std::string::npos) << download.Error();
  EXPECT_TRUE(logs.Contains("does not match its catalog hash"));
  EXPECT_EQ(assets.GetDownloadSizeAsync({"UI"}).ResultAs<int64_t>(), 1000) << "nothing was stored";

  auto load = assets.LoadAssetAsync<TextAsset>("Assets/UI/Title.txt");
  ASSERT_TRUE(PumpUntilDone(load));
  ASSERT_TRUE(load.Succeeded()) << load.Error();
  EXPECT_EQ(load.Asset<TextAsset>()->text(), "shipped title") << "the shipped copy stays in use";
}

TEST_F(AddressablesTest, MatchingBundleIsDownloadedOnceAndServesItsKeys) {
  std::string good = Bundle("Assets/UI/Title.txt", "downloaded title");
  server.Serve("/ui.bundle", good);
  LoadCatalog(Catalog("main", "1", server.Url("/ui.bundle"), Sha256::Hex(good), 1000));

  auto download = assets.DownloadDependenciesAsync({"Assets/UI/Title.txt"});
  download.WaitForCompletion();
  ASSERT_TRUE(download.Succeeded()) << download.Error();
  EXPECT_FLOAT_EQ(download.PercentComplete(), 1.0f);
  // Asked by label although the download was asked by key: both lead to the bundle "ui", which now
  // has nothing left to fetch.
  EXPECT_EQ(assets.GetDownloadSizeAsync({"UI"}).ResultAs<int64_t>(), 0);

  auto load = assets.LoadAssetAsync<TextAsset>("Assets/UI/Title.txt");
  load.WaitForCompletion();
  ASSERT_TRUE(load.Succeeded()) << load.Error();
  // The store still holds "shipped title" for this key, so this text shows that the downloaded
  // bundle takes precedence.
  EXPECT_EQ(load.Asset<TextAsset>()->text(), "downloaded title");

  // A Ref does not keep its object alive; it turns false once the object is gone, which is how the
  // check below sees the release.
  Ref<Object> held(load.Asset());
  assets.Release(load);
  EXPECT_FALSE(load.IsValid());
  EXPECT_FALSE(held) << "releasing the last reference frees the asset";
}

TEST_F(AddressablesTest, LabelsExpandFolderEntriesAndCallBackPerItem) {
  // The bundle has no hash and is not needed here: the SCR entry names no bundle, so the scripts
  // come from the store.
  LoadCatalog(Catalog("main", "1", "bundles/ui.bundle", "", 0));
  std::vector<std::string> seen;
  // Label SCR leads to the folder entry, which expands to the two scripts registered in SetUp. The
  // cast in the callback relies on TextAsset being the requested type.
  auto h = assets.LoadAssetsAsync(
      {"SCR"}, [&](Object* o) { seen.push_back(static_cast<TextAsset*>(o)->text()); }, MergeMode::Union,
      AssetType::Of<TextAsset>());
  ASSERT_TRUE(PumpUntilDone(h));
  ASSERT_TRUE(h.Succeeded()) << h.Error();
  EXPECT_EQ(seen, (std::vector<std::string>{"return 1", "return 2"}));
  EXPECT_EQ(h.ResultAs<std::vector<Ref<Object>>>().size(), 2u);
}

TEST_F(AddressablesTest, CatalogUpdateIsFoundAndApplied) {
  store.RegisterMemory("Assets/UI/New.txt", "new");
  // Version 2 names the same update address as version 1, so the check made after the update still
  // has a place to ask.
  std::string v2 = Catalog("main", "2", "bundles/ui.bundle", "", 0, server.Url("/catalog.json"));
  server.Serve("/catalog.json", v2);
  LoadCatalog(Catalog("main", "1", "bundles/ui.bundle", "", 0, server.Url("/catalog.json")));

  auto check = assets.CheckForCatalogUpdates();
  ASSERT_TRUE(PumpUntilDone(check));
  ASSERT_TRUE(check.Succeeded()) << check.Error();
  // The loaded catalog says "1" and the served one "2", so its id is listed. Once version 2 is
  // applied, the same check compares "2" with "2" and lists nothing.
  EXPECT_EQ(check.ResultAs<std::vector<std::string>>(), (std::vector<std::string>{"main"}));

  auto update = assets.UpdateCatalogs({"main"});
  ASSERT_TRUE(PumpUntilDone(update));
  ASSERT_TRUE(update.Succeeded()) << update.Error();
  EXPECT_EQ(assets.Catalog("main")->Version(), "2");

  auto again = assets.CheckForCatalogUpdates();
  ASSERT_TRUE(PumpUntilDone(again));
  EXPECT_TRUE(again.ResultAs<std::vector<std::string>>().empty());
}

// The general type reads a key without an extension by its bytes: a template file is a
// template, anything else text; a key with an extension keeps the extension's rule.
TEST_F(AddressablesTest, GeneralTypeLoadsAnExtensionlessTemplateAsATemplate) {
  const std::string range = R"({"name": "MountainRange", "children": [{"name": "Rock"}]})";
  // Rows marked false each miss one condition: Range.txt has an extension, Rows has no name, Named
  // has a number as its name, List is an array, Words is not JSON and Broken lacks its closing
  // brace. Padded shows that leading white space does not matter.
  struct Case {
    const char* key;
    std::string bytes;
    bool node;
  } cases[] = {
      {"Assets/Map/MountainRange", range, true},
      {"Assets/Map/Padded", "\n  " + range, true},
      {"Assets/Map/Range.txt", range, false},
      {"Assets/Map/Rows", R"({"rows": []})", false},
      {"Assets/Map/Named", R"({"name": 3})", false},
      {"Assets/Map/List", R"([{"name": "x"}])", false},
      {"Assets/Map/Words", "plain words", false},
      {"Assets/Map/Broken", R"({"name": "x")", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    store.RegisterMemory(c.key, c.bytes);
    auto h = assets.LoadAssetAsync(c.key, AssetType::Of<Object>());
    ASSERT_TRUE(PumpUntilDone(h));
    ASSERT_TRUE(h.Succeeded()) << h.Error();
    Object* asset = h.Asset();
    EXPECT_EQ(AssetType::Of<Node>().IsInstance(asset), c.node);
    EXPECT_EQ(AssetType::Of<TextAsset>().IsInstance(asset), !c.node);
    // The one child is Rock, so the whole tree was built and not just its root.
    if (c.node) EXPECT_EQ(static_cast<Node*>(asset)->childCount(), 1);
    assets.Release(h);
  }
}

TEST_F(AddressablesTest, SceneLoadHoldsActivationAndUnloads) {
  // SceneInstance::scene() answers only while its world is the current one, so the world has to
  // exist before the load and outlast the checks.
  World world;
  store.RegisterMemory("Assets/Scenes/Field.morva",
                       R"({"name": "Field", "roots": [{"name": "Ground"}, {"name": "Sky", "active": false}]})");
  // The final false holds activation back: the roots stay inactive until ActivateAsync.
  auto h = assets.LoadSceneAsync("Assets/Scenes/Field.morva", LoadSceneMode::Additive, false);
  ASSERT_TRUE(PumpUntilDone(h));
  ASSERT_TRUE(h.Succeeded()) << h.Error();
  auto inst = h.ResultAs<SceneInstance>();
  ASSERT_NE(inst.scene(), nullptr);
  EXPECT_EQ(world.activeScene()->name(), "Main") << "an additive load keeps the active scene";
  Node* ground = inst.scene()->FindRoot("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_FALSE(ground->activeInHierarchy());
  inst.ActivateAsync();
  EXPECT_TRUE(ground->activeInHierarchy());
  // Sky was written with active false, and ActivateAsync restores that stored flag instead of
  // switching every root on.
  EXPECT_FALSE(inst.scene()->FindRoot("Sky")->activeSelf()) << "roots keep their own flags";

  // Unloading takes the handle of the load and uses it up, hence the IsValid check at the end.
  auto unload = assets.UnloadSceneAsync(h);
  ASSERT_TRUE(PumpUntilDone(unload));
  EXPECT_TRUE(unload.Succeeded()) << unload.Error();
  EXPECT_EQ(world.GetSceneByName("Field"), nullptr);
  EXPECT_FALSE(h.IsValid());
}

TEST(WebRequestFetcherTest, AnswersOnTheMainThreadWithStatusTextsAndProgress) {
  // Makes the test thread the main thread, which the IsMainThread check in the callback depends
  // on.
  MainThread::BindToCurrentThread();
  MainThread::Clear();
  BundleServer server;
  const std::string body(1u << 20, 'b');
  server.Serve("/b", body);
  WebRequestFetcher fetcher;
  // Counts calls rather than setting a flag, so a second answer to one request would show.
  // Progress values are overwritten, which leaves the last report to compare with the body size.
  struct Seen {
    int calls = 0;
    bool onMain = false;
    HttpResponse response;
    uint64_t received = 0;
    uint64_t total = 0;
  };
  auto get = [&](const std::string& path, Seen& seen) {
    fetcher.Get(
        server.Url(path),
        [&seen](uint64_t received, uint64_t total) {
          seen.received = received;
          seen.total = total;
        },
        [&seen](HttpResponse r) {
          ++seen.calls;
          seen.onMain = MainThread::IsMainThread();
          seen.response = std::move(r);
        });
  };
  Seen ok, missing;
  get("/b", ok);
  get("/missing", missing);
  // Both requests run at once, and the loop drains until each has answered or about five seconds
  // have passed.
  for (int i = 0; i < 2500 && (ok.calls == 0 || missing.calls == 0); ++i) {
    MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(ok.calls, 1);
  EXPECT_TRUE(ok.onMain);
  EXPECT_TRUE(ok.response.ok) << ok.response.error;
  EXPECT_EQ(ok.response.status, 200);
  EXPECT_EQ(ok.response.body, body);
  EXPECT_EQ(ok.received, body.size());
  EXPECT_EQ(ok.total, body.size());
  ASSERT_EQ(missing.calls, 1);
  EXPECT_FALSE(missing.response.ok);
  EXPECT_EQ(missing.response.status, 404);
  // No route is registered for this path, so the server replies 404; Finished builds the text from
  // that status.
  EXPECT_EQ(missing.response.error, "HTTP status 404");
}

// Covers the two ways a GET is answered without a drain: inside Wait, and from the destructor.
TEST(WebRequestFetcherTest, WaitAnswersInPlaceAndDestructionCancelsWhatIsLeft) {
  MainThread::BindToCurrentThread();
  MainThread::Clear();
  BundleServer server;
  server.Serve("/fast", "fast");
  server.Hold("/held", "held");
  std::vector<std::string> answers;
  // Keeps one string per answer, the body on success and the error otherwise. It is declared
  // outside the fetcher's scope because the destructor still calls it.
  auto record = [&](HttpResponse r) { answers.push_back(r.ok ? r.body : r.error); };
  {
    WebRequestFetcher fetcher;
    fetcher.Get(server.Url("/fast"), {}, record);
    fetcher.Get(server.Url("/held"), {}, record);
    fetcher.Wait(server.Url("/fast"), std::chrono::seconds(5));
    EXPECT_EQ(answers, std::vector<std::string>{"fast"}) << "answered inside Wait, without a drain";
    // The server holds this reply back, so 30 ms pass without an answer and the request stays
    // pending.
    fetcher.Wait(server.Url("/held"), std::chrono::milliseconds(30));
    EXPECT_EQ(answers.size(), 1u) << "Wait gives up at its limit";
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"fast", "cancelled"}));
  // Lets the held handler finish now, so stopping the server need not sit out its five seconds.
  // The drain then gives a late answer its chance to show up as a third entry.
  server.Release();
  MainThread::Drain();
  EXPECT_EQ(answers.size(), 2u) << "a cancelled GET is answered once";
}

TEST(HttpFetcher, PlainHttpOnlyToLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/a", true},      {"http://localhost/a", true},
      {"http://[::1]:80/a", true},            {"http://127.1.2.3/x", true},
      {"https://cdn.example.com/a", true},    {"http://example.com/a", false},
      {"http://10.0.0.1/a", false},           {"http://127.0.0.1.evil.com/a", false},
      {"http://user@127.0.0.1/a", false},     {"ftp://127.0.0.1/a", false},
      {"file:///etc/passwd", false},          {"http://1270.0.0.1/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpFetcher::IsAllowedUrl(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace pf
