/*
 * Drives the update screen frame by frame against in-memory content and a fetcher that answers
 * only when a test tells it to. UpdateWorld registers the catalogs, the local file, the dialog
 * hook and the form templates, and starts a phase chain. A test then steps until a condition
 * holds, feeds progress or an answer to a pending GET, and steps on. Results are read from the
 * screen's label and flags, the queued reports, the log lines and the name of the phase reached. A
 * GET that nobody answers stays in flight, so the screen can be inspected in the middle of a
 * download.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/resource/KeyedAssetComponent.h"
#include "link/procedure/ProcedureFlash.h"
#include "link/procedure/ProcedureUpdate.h"
#include "link/tests/GameWorld.h"
#include "link/update/FlashUIForm.h"
#include "link/update/InitBGUIForm.h"
#include "link/update/UpdateServices.h"
#include "link/update/UpdateTips.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/HttpFetcher.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/assets/Sha256.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/core/Log.h"
#include "services/report/GameReportComponent.h"
#include "ui/link/GUILink.h"

namespace hm::test {
namespace {

// Holds every GET until the test answers it.
struct HeldFetcher : pf::HttpFetcher {
  struct Pending {
    std::string url;
    Progress progress;
    Done done;
  };
  // Entries stay here after they are answered, so index 0 keeps meaning the first GET of the run.
  std::vector<Pending> pending;
  // Calls neither callback itself. The request stays open for as many frames as the test steps,
  // and the test picks the moment of each progress call and of the answer.
  void Get(std::string url, Progress progress, Done done) override {
    pending.push_back({std::move(url), std::move(progress), std::move(done)});
  }
};

// An https location, so the bundle counts as remote and goes through the fetcher instead of being
// read from the content store.
constexpr const char* kBundleUrl = "https://cdn.example/update.bundle";
// The catalog carries the hash of exactly this text. A download is accepted only when the test
// answers with the same bytes.
const std::string kBundle = R"({"assets": {"Assets/Update/A.txt": "a"}})";

// The declared size is independent of the real length of kBundle: a catalog can announce 8 MiB
// while the body is a few dozen bytes, because acceptance depends on the hash. With size 0 the
// catalog has no bundles and no entries, so there is nothing to download.
std::string Catalog(const std::string& id, int64_t bundleSize) {
  std::string bundles, entries;
  if (bundleSize > 0) {
    bundles = pf::Cat(R"([{"name": "update", "location": ")", kBundleUrl, R"(", "sha256": ")",
                      pf::Sha256::Hex(kBundle), R"(", "size": )", bundleSize, "}]");
    entries = R"([{"key": "Assets/Update/A.txt", "bundle": "update", "labels": ["Update"]}])";
  } else {
    bundles = "[]";
    entries = "[]";
  }
  return pf::Cat(R"({"id": ")", id, R"(", "version": "1", "bundles": )", bundles, R"(, "entries": )", entries, "}");
}

struct UpdateWorld : PhaseWorld {
  pf::ContentStore store;
  std::shared_ptr<HeldFetcher> fetcher = std::make_shared<HeldFetcher>();
  // Takes the store and the fetcher declared above it. Members are initialised in declaration
  // order, so this one has to stay below both.
  pf::Addressables assets{store, fetcher};
  GameReportComponent* report = nullptr;
  std::vector<std::string> dialogs;
  std::function<void(bool)> dialogCallback;
  // Read at the moment a table is requested, so switching it during a run changes the outcome of
  // later requests and not of those already posted.
  bool tablesFail = false;
  std::string failingView;  // this one table fails

  // Catalog "morva" (MORVA_ANDROID) carries the update bundle of `size` bytes; "full"
  // (LOCAL_FULL, under the read-only data folder) carries none.
  explicit UpdateWorld(const char* buildMode = "Small", int64_t size = 0, bool withFlash = false) {
    store.RegisterMemory("Resources/0913.asset",
                         R"({"Catlogs": {"MORVA_ANDROID": ["catalogs/morva.json"], "LOCAL_FULL": ["catalogs/full.json"]},
                             "UpdateKeys": ["Update"]})");
    store.RegisterMemory("catalogs/morva.json", Catalog("morva", size));
    store.RegisterMemory("StreamingAssets/catalogs/full.json", Catalog("full", 0));
    store.RegisterMemory("StreamingAssets/local_resource.json", R"({"LocalVersion": "v-local-7", "LocalData": []})");
    UpdateServices::Hooks hooks;
    // Records the dialog instead of showing it. Contents pile up in dialogs, while dialogCallback
    // keeps just the newest callback, which a test calls to play the player's answer.
    hooks.ShowDialog = [this](const std::string&, const std::string& content, std::function<void(bool)> cb) {
      dialogs.push_back(content);
      dialogCallback = std::move(cb);
    };
    UpdateServices::Set(std::move(hooks));
    if (withFlash) {
      Build<ProcedureFlash>({"OnlineDB=false", "NeedLog=false", std::string("BuildMode=") + buildMode});
    } else {
      Build<ProcedureUpdate>({"OnlineDB=false", "NeedLog=false", std::string("BuildMode=") + buildMode});
    }
    report = Add<GameReportComponent>();
    cfg->SetTextAssetLoader([this](const std::string& asset, GameConfigComponent::TextLoaded done) {
      // A table loads when its path lies under "/db/" and is not the failing one. The slash and
      // the dot around the name make the match exact: "items" fails ".../items.json" but not
      // ".../subitems.json".
      bool ok = !tablesFail && asset.find("/db/") != std::string::npos &&
                (failingView.empty() || asset.find("/" + failingView + ".") == std::string::npos);
      // The answer is posted, so it comes after the loader call has returned. The outcome was
      // fixed above, at request time.
      pf::MainThread::Post([done, ok] {
        if (ok) {
          done(std::string(R"({"rows": []})"), "");
        } else {
          done(std::nullopt, "missing");
        }
      });
    });
    pf::Addressables* a = &assets;
    base->GetAssetLoader().RegisterTemplate(ProcedureUpdate::UpdateTipsAsset, [a] {
      pf::Node* n = pf::Node::Create("UpdateTips");
      // The children are bare nodes without widgets. Tests on this template therefore read the
      // screen through Label(), SliderShown() and ButtonShown().
      for (const char* child : {"tips", "Slider", "BtnSure"}) pf::Node::Create(child, n);
      // Set while the prefab is built, before the form opens, so the update runs through this
      // world's own catalogs and fetcher and not through the shared asset system.
      n->AddComponent<UpdateTips>()->SetAddressables(a);
      return n;
    });
    base->GetAssetLoader().RegisterTemplate(ProcedureFlash::InitBGUIAsset, [] {
      pf::Node* n = pf::Node::Create("InitBGUI");
      pf::Node::Create("Canvas", n);
      n->AddComponent<InitBGUIForm>();
      return n;
    });
    base->GetAssetLoader().RegisterTemplate(ProcedureFlash::FlashUIAsset, [] {
      pf::Node* n = pf::Node::Create("FlashUI");
      // The splash lasts 0.5 s here; the phase chain test relies on it being longer than the 0.4 s
      // it steps first.
      n->AddComponent<FlashUIForm>()->animationtime = 0.5f;
      return n;
    });
  }
  // The dialog hook captures this world, so it has to be removed before the world goes away.
  ~UpdateWorld() { UpdateServices::Set({}); }

  // Null while there is no UI component or the form is not open. Step conditions have to test for
  // null before they use it.
  UpdateTips* Tips() const {
    pf::UIComponent* ui = GameEntry::UI();
    return ui != nullptr ? ui->GetUIForm<UpdateTips>(ProcedureUpdate::UpdateTipsAsset) : nullptr;
  }
  // Compares whole log lines, not parts of them, so expected texts must carry the full message.
  bool Logged(const std::string& text) const {
    for (const auto& l : Logs())
      if (l == text) return true;
    return false;
  }
  bool HasReport(GameStatus s) const {
    for (const auto& r : report->Pending())
      if (r.Status == s) return true;
    return false;
  }
};

// Runs the start once per build mode in a fresh world. The version from the local file shows up in
// the log only when that file was read, so the log line tells whether a mode used it.
TEST(UpdateTipsTest, BuildModeChoosesTheLocalFileAndTheCatalogSet) {
  struct Case {
    const char* mode;
    bool readsLocalFile;
    const char* catalog;
  };
  const Case cases[] = {
      {"Small", false, "morva"}, {"Big", true, "morva"}, {"Middle", true, "morva"}, {"LocalFull", true, "full"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    UpdateWorld w(c.mode);
    ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
    EXPECT_EQ(w.Logged("v-local-7"), c.readsLocalFile);
    EXPECT_EQ(w.assets.CatalogIds(), std::vector<std::string>{c.catalog});
    EXPECT_TRUE(w.HasReport(GameStatus::HOTFIX_CHECK_START));
    EXPECT_TRUE(w.HasReport(GameStatus::HOTFIX_CHECK_DONE));
  }
}

// An unreadable or wrongly typed "local_resource.json" is logged and the check goes on without
// a local version or bundle list.
TEST(UpdateTipsTest, BadLocalResourceFileIsLoggedAndTheCheckGoesOn) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"LocalVersion": 7})", "[UpdateTips.GetData] StreamingAssets/local_resource.json: LocalVersion is not a text."},
      {R"({"LocalVersion": "v-8", "LocalData": "b1"})",
       "[UpdateTips.GetData] StreamingAssets/local_resource.json: LocalData is not a list of texts."},
      {R"({"LocalVersion": "v-8", "LocalData": ["b1", 2]})",
       "[UpdateTips.GetData] StreamingAssets/local_resource.json: LocalData is not a list of texts."},
      {"[1]", "[UpdateTips.GetData] StreamingAssets/local_resource.json is not a JSON object."},
      {"{", "[UpdateTips.GetData] StreamingAssets/local_resource.json is not a JSON object."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // This set is static and outlives a world. It is seeded in each round so that the check below
    // can tell a list left alone from one that was replaced.
    KeyedAssetComponent::SetLocalAssetInfos({"stale"});
    UpdateWorld w("Big");
    // Replaces the good file registered by the constructor, before the first step of the loop
    // below.
    w.store.RegisterMemory("StreamingAssets/local_resource.json", c.text);
    ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
    EXPECT_TRUE(w.Logged(c.error));
    // One bad member rejects the file as a whole: the valid "v-8" next to a bad LocalData is not
    // logged either.
    EXPECT_FALSE(w.Logged("v-8"));
    EXPECT_EQ(KeyedAssetComponent::LocalAssetInfos(), std::set<std::string>{"stale"});
  }
  // Null members count as absent.
  UpdateWorld w("Big");
  w.store.RegisterMemory("StreamingAssets/local_resource.json", R"({"LocalVersion": "v-9", "LocalData": null})");
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
  EXPECT_TRUE(w.Logged("v-9"));
  // The set still held "stale" from the loop above. An absent list empties it, whereas a rejected
  // file leaves it as it was.
  EXPECT_TRUE(KeyedAssetComponent::LocalAssetInfos().empty());
}

TEST(UpdateTipsTest, NewerCatalogsAreUpdatedBeforeTheSizeQuery) {
  UpdateWorld w("Small");
  std::string morva = Catalog("morva", 0);
  // Gives the loaded catalog an update location. Without one it takes no part in the update check.
  morva.insert(morva.find("\"version\""), "\"update\": \"https://cdn.example/morva.json\", ");
  w.store.RegisterMemory("catalogs/morva.json", morva);
  ASSERT_TRUE(w.StepUntil([&] { return !w.fetcher->pending.empty(); }));
  std::string newer = Catalog("morva", 0);
  // Turns version "1" into "2", quotes included. With size 0 the catalog has no bundles, so the
  // first "1" in quotes is the version.
  newer.replace(newer.find("\"1\""), 3, "\"2\"");
  // Answer every fetch of the update location with the newer catalog.
  for (int i = 0; i < 400 && w.Current() != "ProcedureLaunch"; ++i) {
    for (auto& p : w.fetcher->pending) {
      // Empties the stored callback before running it, so an entry that stays in the list is
      // answered once.
      if (p.done) std::exchange(p.done, nullptr)(pf::HttpResponse{true, 200, newer, ""});
    }
    w.Step();
  }
  EXPECT_EQ(w.Current(), "ProcedureLaunch");
  EXPECT_TRUE(w.Logged("检测到 Catalogs 需要更新"));
  EXPECT_TRUE(w.Logged("开始更新 Catalogs"));
  EXPECT_EQ(w.assets.Catalog("morva")->Version(), "2");
}

// The limit belongs to the asking side: 5 × 1048576 = 5242880 bytes bring up the confirm button.
TEST(UpdateTipsTest, ExactlyFiveMebibytesAskThePlayer) {
  {
    UpdateWorld w("Small", 5LL * UpdateTips::milins);
    ASSERT_TRUE(w.StepUntil([&] { return w.Tips() != nullptr && w.Tips()->ButtonShown(); }));
    EXPECT_EQ(w.Tips()->Label(), "Size of this update:5M");
    EXPECT_FALSE(w.Tips()->SliderShown());
    EXPECT_TRUE(w.fetcher->pending.empty());  // nothing downloads before the player confirms
  }
}

// One byte less, 5242879, starts the download at once, with the bar and without the button.
TEST(UpdateTipsTest, OneByteUnderFiveMebibytesDownloadsSilently) {
  {
    UpdateWorld w("Small", 5LL * UpdateTips::milins - 1);
    ASSERT_TRUE(w.StepUntil([&] { return !w.fetcher->pending.empty(); }));
    EXPECT_EQ(w.Tips()->Label(), "Game starting...");
    EXPECT_TRUE(w.Tips()->SliderShown());
    EXPECT_FALSE(w.Tips()->ButtonShown());
    // Finishing the silent download boots the client; it reports no download milestone.
    w.fetcher->pending[0].progress(kBundle.size(), kBundle.size());
    w.fetcher->pending[0].done(pf::HttpResponse{true, 200, kBundle, ""});
    ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
    EXPECT_EQ(w.Tips(), nullptr);  // closed by the update phase
    // The accepted bundle is now stored under its hash, so it no longer counts towards the
    // download size.
    EXPECT_EQ(w.assets.GetDownloadSizeAsync({"Update"}).ResultAs<int64_t>(), 0);
    for (GameStatus s : {GameStatus::HOTFIX_START_DOWNLOAD, GameStatus::HOTFIX_DOWNLOADING_3OPRE, GameStatus::HOTFIX_DONE}) {
      EXPECT_FALSE(w.HasReport(s));
    }
  }
}

// 5.9 × 1048576 is cut to 6186598 bytes and still reads 5M; a fraction of 0.5 reads 50.00 with two
// decimals.
TEST(UpdateTipsTest, Labels) {
  {
    // Fractional sizes are shown in whole mebibytes, the remainder dropped.
    EXPECT_EQ(UpdateTips::SizeLabel(static_cast<int64_t>(5.9 * UpdateTips::milins)), "Size of this update:5M");
    EXPECT_EQ(UpdateTips::PercentLabel(0.5f), "Download progress: 50.00 %");
  }
}

// A milestone is reported when a fraction falls inside a narrow band, once per band. Values of
// 0.299 and 0.35 both hit the first band and give a single 6; 0.298 and 0.36 lie just outside it.
// A download that jumps from 0.2 to 0.5 skips the milestone altogether.
TEST(UpdateTipsTest, MilestoneBandsReportOncePerBand) {
  struct Case {
    std::vector<float> fractions;
    std::vector<int> reports;
  };
  const Case cases[] = {
      {{0.2f, 0.5f, 0.97f}, {}},
      {{0.3f, 0.31f}, {6}},
      {{0.299f, 0.35f, 0.6f, 0.65f, 0.9f, 0.95f}, {6, 7, 8}},
      {{0.298f, 0.36f, 0.598f, 0.66f, 0.898f, 0.951f}, {}},
  };
  for (const Case& c : cases) {
    UpdateWorld w("Small");
    ASSERT_TRUE(w.StepUntil([&] { return w.Tips() != nullptr; }));
    // Reports queued while the screen was starting are skipped by remembering their count.
    size_t before = w.report->Pending().size();
    for (float f : c.fractions) w.Tips()->_reportHotfixDownloadPercent(f);
    std::vector<int> got;
    for (size_t i = before; i < w.report->Pending().size(); ++i) got.push_back(static_cast<int>(w.report->Pending()[i].Status));
    EXPECT_EQ(got, c.reports);
  }
}

TEST(UpdateTipsTest, ConfirmedDownloadReportsStartAndDoneAroundItsBands) {
  UpdateWorld w("Small", 8LL * UpdateTips::milins);
  ASSERT_TRUE(w.StepUntil([&] { return w.Tips() != nullptr && w.Tips()->ButtonShown(); }));
  w.Tips()->OnClick();
  ASSERT_TRUE(w.StepUntil([&] { return !w.fetcher->pending.empty(); }));
  const uint64_t total = 8ULL * UpdateTips::milins;
  // None of these fractions lies in a milestone band, so the start and the end should be the only
  // download reports.
  for (double f : {0.2, 0.5, 0.97}) {
    w.fetcher->pending[0].progress(static_cast<uint64_t>(f * total), total);
    w.Frames(2);
  }
  // 0.97 of 8388608 is cut to 8136949 bytes, a loss far below the two decimals of the label, so
  // both sides read 97.00.
  EXPECT_EQ(w.Tips()->Label(), UpdateTips::PercentLabel(0.97f));
  w.fetcher->pending[0].done(pf::HttpResponse{true, 200, kBundle, ""});
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
  std::vector<int> download;
  // Report numbers below 4 are left out; the comparison covers the download alone.
  for (int r : w.Reports())
    if (r >= 4) download.push_back(r);
  EXPECT_EQ(download, (std::vector<int>{4, 9}));
}

// A 503 answer ends the download without storing the bundle. The client still reaches the launch
// phase, but the done report must not be sent.
TEST(UpdateTipsTest, FailedDownloadStillBoots) {
  UpdateWorld w("Small", 8LL * UpdateTips::milins);
  ASSERT_TRUE(w.StepUntil([&] { return w.Tips() != nullptr && w.Tips()->ButtonShown(); }));
  w.Tips()->OnClick();
  ASSERT_TRUE(w.StepUntil([&] { return !w.fetcher->pending.empty(); }));
  w.fetcher->pending[0].done(pf::HttpResponse{false, 503, "", "HTTP 503"});
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
  EXPECT_FALSE(w.HasReport(GameStatus::HOTFIX_DONE));
}

// One case removes the configuration, the others replace it with members of the wrong type or with
// text that is no JSON. The 5 MiB bundle would make the screen wait for a click if its catalog
// were loaded, so reaching launch without one shows that no update was offered.
TEST(UpdateTipsTest, MissingOrBrokenCatalogConfigurationStillBoots) {
  for (const char* text : {"", "{\"Catlogs\": 3, \"UpdateKeys\": [1, \"Update\"]}", "not json"}) {
    SCOPED_TRACE(text);
    UpdateWorld w("Small", 5LL * UpdateTips::milins);
    if (*text == '\0') {
      w.store.UnregisterMemory("Resources/0913.asset");
    } else {
      w.store.RegisterMemory("Resources/0913.asset", text);
    }
    ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
    EXPECT_TRUE(w.assets.CatalogIds().empty());
  }
}

TEST(UpdateTipsTest, OneFailedTableDoesNotHoldTheStart) {
  UpdateWorld w("Small");
  w.failingView = "items";
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
  EXPECT_EQ(GameEntry::GameCfg()->FailedViews(), std::vector<std::string>{"items"});
  EXPECT_TRUE(w.dialogs.empty());
}

// The dialog has to stay single while the failure lasts, and a confirmed retry must lead on to the
// launch phase.
TEST(UpdateTipsTest, FailedTablesOfferARetryInsteadOfWaitingForEver) {
  UpdateWorld w("Small");
  w.tablesFail = true;
  ASSERT_TRUE(w.StepUntil([&] { return !w.dialogs.empty(); }));
  w.Frames(20);
  EXPECT_EQ(w.dialogs.size(), 1u);  // one dialog at a time
  EXPECT_EQ(w.Current(), "ProcedureUpdate");
  // Cleared before the callback runs, because the loader decides the outcome when a table is
  // requested again.
  w.tablesFail = false;
  w.dialogCallback(true);
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
}

// The shipped update screen: the label, the bar and the confirm button are real widgets.
TEST(UpdateTipsTest, ShippedScreenShowsTheSizeAndConfirmsByItsButton) {
  // The types are registered before the prefab is loaded, since its components are looked up by
  // type name.
  pf::CanvasTypes::Register();
  GUILink::RegisterType();
  UpdateTips::RegisterType();
  pf::ContentStore shipped;
  shipped.SetRoots({"content"});
  // Shared ownership lets the template function below keep the loaded prefab alive and copy it for
  // each new form.
  std::shared_ptr<pf::Node> tmpl(pf::PrefabLoader::Load(ProcedureUpdate::UpdateTipsAsset, shipped).release());
  ASSERT_NE(tmpl, nullptr);
  UpdateWorld w("Small", 8LL * UpdateTips::milins);
  pf::Addressables* a = &w.assets;
  // Takes the place of the bare template that the world registered under the same asset name.
  w.base->GetAssetLoader().RegisterTemplate(ProcedureUpdate::UpdateTipsAsset, [tmpl, a] {
    pf::Node* n = pf::Instantiate(*tmpl);
    n->GetComponent<UpdateTips>()->SetAddressables(a);
    return n;
  });
  ASSERT_TRUE(w.StepUntil([&] { return w.Tips() != nullptr && w.Tips()->ButtonShown(); }));
  pf::Node* form = w.Tips()->node();
  ASSERT_NE(form->Find("Canvas/tips"), nullptr);
  EXPECT_EQ(form->Find("Canvas/tips")->GetComponent<pf::Text>()->text(), "Size of this update:8M");
  pf::Node* sure = form->Find("Canvas/BtnSure");
  ASSERT_NE(sure, nullptr);
  EXPECT_TRUE(sure->activeSelf());
  EXPECT_FALSE(form->Find("Canvas/Slider")->activeSelf());
  // Presses the real button instead of calling OnClick(), so the wiring between the widget and the
  // form is covered too.
  sure->GetComponent<pf::Button>()->onClick.Invoke();
  ASSERT_TRUE(w.StepUntil([&] { return !w.fetcher->pending.empty(); }));
  EXPECT_FALSE(sure->activeSelf());
  EXPECT_TRUE(form->Find("Canvas/Slider")->activeSelf());
  w.fetcher->pending[0].progress(4ULL * UpdateTips::milins, 8ULL * UpdateTips::milins);
  w.Frames(2);
  // 4 MiB received of 8 MiB gives a bar value of 0.5.
  EXPECT_FLOAT_EQ(form->Find("Canvas/Slider")->GetComponent<pf::Slider>()->value(), 0.5f);
  EXPECT_EQ(form->Find("Canvas/tips")->GetComponent<pf::Text>()->text(), "Download progress: 50.00 %");
}

TEST(PhaseChainTest, FlashThroughUpdateAndLoadingToLaunchOnSteppedFrames) {
  UpdateWorld w("Small", 0, true);
  // Steps 0.4 s, which is less than the 0.5 s the splash was given.
  w.Frames(static_cast<int>(0.4f / kDt));
  EXPECT_EQ(w.Current(), "ProcedureFlash");  // the splash holds for its animation time
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureLaunch"; }));
  EXPECT_EQ(w.entered, (std::vector<std::string>{"ProcedureFlash", "ProcedureUpdate", "ProcedureLoading", "ProcedureLaunch"}));
  // The splash and the update screen are closed; the background stays until the launch phase leaves.
  EXPECT_FALSE(GameEntry::UI()->HasUIForm(ProcedureFlash::FlashUIAsset));
  EXPECT_FALSE(GameEntry::UI()->HasUIForm(ProcedureUpdate::UpdateTipsAsset));
  EXPECT_TRUE(GameEntry::UI()->HasUIForm(ProcedureFlash::InitBGUIAsset));
}

}  // namespace
}  // namespace hm::test
