/*
 * Exercises UI_Controller, the cache that hands sprites, textures and video clips to UI code, and
 * the UIHelper setters that draw on it. The fixture builds a services node around a controllable
 * asset loader and registers in-memory assets under the paths the controller requests. A typical
 * test makes a request, checks what happened at once, runs frames, then checks the callbacks and
 * the controller's maps. Cached answers and refusals arrive before the call returns, while loads
 * are answered during frames, so where Frames() stands in a test is part of what it proves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/entry/GameEntry.h"
#include "foundation/entry/tests/ServicesFixture.h"
#include "platform/assets/ContentStore.h"
#include "platform/canvas/RawImage.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/VideoClip.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "platform/canvas/Image.h"
#include "platform/engine/VideoPlayer.h"
#include "ui/helper/UIHelper.h"
#include "ui/helper/UI_Controller.h"
#include "ui/helper/tests/ConfigTables.h"

namespace hm {
namespace {

// Log lines with their levels while alive.
class LevelLog {
 public:
  // The object's own address is both the listener key and the pointer the callback writes through,
  // so an instance has to stay where it was built until the destructor unregisters it.
  LevelLog() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel l) {
      lines.push_back({l, m});
    });
  }
  ~LevelLog() { pf::Log::RemoveListener(this); }
  // Compares the whole line and the exact level; a substring, or the same text at another level,
  // does not count.
  bool Has(pf::LogLevel level, const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.first == level && l.second == text; });
  }
  // Relies on LogLevel values rising with severity, and keeps the lines in the order they were
  // logged.
  std::vector<std::string> AtLeast(pf::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& [l, m] : lines) {
      if (l >= level) out.push_back(m);
    }
    return out;
  }
  std::vector<std::pair<pf::LogLevel, std::string>> lines;
};

// These two helpers spell out the paths the controller is expected to build from a bare name. An
// asset registered under any other path would simply count as not found.
std::string AtlasPath(const std::string& name) { return "Assets/GameMain/UI/Atlas/" + name + ".spriteatlas"; }
std::string TexturePath(const std::string& name) { return "Assets/GameMain/UI/Textures/" + name + ".png"; }

// Shared setup for the tests below. It does not call Init(), so each test decides whether the
// advance atlas loads happen and what is registered before them.
class UIControllerTest : public test::ServicesFixture {
 protected:
  // The order matters: the main thread is bound before any component exists, the node stays
  // inactive until both components are on it, and the loader is set before a test can request
  // anything. FillGameEntry() comes after the components so that it can pick them up; a test that
  // changes the services has to call it again.
  UIControllerTest() {
    pf::MainThread::Clear();
    pf::MainThread::BindToCurrentThread();
    loader = std::make_shared<test::HeldAssetLoader>();
    services = pf::Node::Create("Services");
    services->SetActive(false);
    base = services->AddComponent<pf::BaseComponent>();
    ui = services->AddComponent<pf::UIComponent>();
    services->SetActive(true);
    base->SetAssetLoader(loader);
    FillGameEntry();
    // The shared sheet goes into the store before the first AddAtlas(), because every atlas
    // document names it and is built against this store.
    store.RegisterMemory("Art/sheet.ptex", pf::Texture2D::Create(64, 64)->EncodeRaw());
    // Each atlas of the advance list gets sprites "a" and "b", so Init() succeeds for the whole
    // list unless a test registers something else under one of the paths.
    for (std::string_view name : UI_Controller::m_altlasdic) AddAtlas(std::string(name), {"a", "b"});
    controller = UI_Controller::Instance();
  }
  ~UIControllerTest() override { pf::MainThread::Clear(); }

  // An atlas asset over the shared sheet with one 8 x 8 sprite per name.
  std::shared_ptr<pf::SpriteAtlas> AddAtlas(const std::string& name, const std::vector<std::string>& sprites) {
    // Sprites sit side by side in one row: the first at x = 0, the second at 8, the third at 16.
    // The sheet is 64 wide, so eight names fit; a ninth would start at 64, outside the texture.
    nlohmann::json doc = {{"texture", "Art/sheet.ptex"}, {"sprites", nlohmann::json::array()}};
    int x = 0;
    for (const std::string& s : sprites) {
      doc["sprites"].push_back({{"name", s}, {"rect", {x, 0, 8, 8}}});
      x += 8;
    }
    std::shared_ptr<pf::SpriteAtlas> atlas = pf::SpriteAtlas::FromJson(doc, AtlasPath(name), &store);
    // EXPECT rather than ASSERT, since the fatal form cannot be used in a function that returns a
    // value.
    EXPECT_NE(atlas, nullptr) << name;
    // Calling this again for the same name puts the new atlas in the old one's place for later
    // loads; atlases the controller already holds are untouched.
    loader->RegisterAsset(AtlasPath(name), atlas);
    return atlas;
  }
  // Registers the texture without loading it. Tests pass a distinctive side, such as 16, to
  // recognise the asset again by its size.
  std::shared_ptr<pf::Texture2D> AddTexture(const std::string& name, int side = 4) {
    std::shared_ptr<pf::Texture2D> texture = pf::Texture2D::Create(side, side, pf::TextureFormat::RGBA32, name);
    loader->RegisterAsset(TexturePath(name), texture);
    return texture;
  }
  // Loads are answered while frames run, so a test calls this between a request and the checks on
  // its result. The default of three is enough for the loads made here to finish.
  void Frames(int n = 3) { worldPtr->Frames(n); }

  // Records every requested path in `requests`. While `hold` is true answers are kept back, even
  // across frames, until Release(), which lets a test look at the state in the middle of a load.
  std::shared_ptr<test::HeldAssetLoader> loader;
  pf::ContentStore store;
  pf::Node* services = nullptr;
  pf::BaseComponent* base = nullptr;
  pf::UIComponent* ui = nullptr;
  UI_Controller* controller = nullptr;
  // As a member it is built before the constructor body runs, so it also catches lines logged
  // while the services and atlases are set up.
  LevelLog log;
};

TEST_F(UIControllerTest, IsOneSceneComponentOnANodeNamedAfterIt) {
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(UI_Controller::Instance(), controller);
  ASSERT_NE(controller->node(), nullptr);
  EXPECT_EQ(controller->node()->name(), "UI_Controller");
}

// The requests are counted before any frame runs, which shows that the loads start together
// instead of one after another. The 25 is the length of m_altlasdic; a change to that list also
// affects the request totals in the tests that check for 25 and 52.
TEST_F(UIControllerTest, InitLoadsTheTwentyFiveAtlasesAtOnceInOrder) {
  controller->Init();
  ASSERT_EQ(loader->requests.size(), 25u);
  EXPECT_EQ(loader->requests.front(), "Assets/GameMain/UI/Atlas/IconAtlas.spriteatlas");
  EXPECT_EQ(loader->requests[1], "Assets/GameMain/UI/Atlas/Login.spriteatlas");
  EXPECT_EQ(loader->requests.back(), "Assets/GameMain/UI/Atlas/Welfare.spriteatlas");
  EXPECT_TRUE(controller->AtlasMap().empty());
  Frames();
  EXPECT_EQ(controller->AtlasMap().size(), 25u);
  EXPECT_TRUE(controller->Loadingatlas().empty());
  for (const auto& [name, atlas] : controller->AtlasMap()) EXPECT_NE(atlas, nullptr) << name;
}

// Two different failures. "Map" loads successfully but has the wrong type, so its key is stored
// with a null atlas; "Chat" has no asset at all, so no key appears and the loader's message is
// logged as an error. A failed single load logs the same kind of message at debug level instead.
TEST_F(UIControllerTest, AdvanceLoadsStoreWhatIsNoAtlasAsNullAndLogFailuresAsErrors) {
  loader->RegisterAsset(AtlasPath("Map"), std::make_shared<pf::Object>("not an atlas"));
  loader->RegisterAsset(AtlasPath("Chat"), nullptr);
  controller->Init();
  Frames();
  ASSERT_EQ(controller->AtlasMap().count("Map"), 1u);
  EXPECT_EQ(controller->AtlasMap().at("Map"), nullptr);
  EXPECT_EQ(controller->AtlasMap().count("Chat"), 0u);
  EXPECT_TRUE(log.Has(pf::LogLevel::Error, "Asset 'Assets/GameMain/UI/Atlas/Chat.spriteatlas' is not found."));
  // A stored null atlas has to be handled like a missing sprite, not dereferenced.
  EXPECT_EQ(controller->GetSprite("Map", "a"), nullptr);
}

TEST_F(UIControllerTest, GetSpriteWhileTheAtlasLoadsIsNullThenTheSameSpriteEveryTime) {
  loader->hold = true;
  controller->Init();
  EXPECT_EQ(controller->GetSprite("Login", "a"), nullptr);
  // Taken after the first GetSprite() rather than written as a fixed number, because Init() has
  // already requested this atlas. What counts is that the second call adds no further request.
  const int loads = loader->Count(AtlasPath("Login"));
  EXPECT_EQ(controller->GetSprite("Login", "a"), nullptr);
  EXPECT_EQ(loader->Count(AtlasPath("Login")), loads) << "one single load at a time";
  loader->Release();
  Frames();
  std::shared_ptr<pf::Sprite> sprite = controller->GetSprite("Login", "a");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "a");
  EXPECT_EQ(sprite->size(), (pf::Vec2{8, 8}));
  // Compares pointers: callers get the one cached sprite, not a new object per call.
  EXPECT_EQ(controller->GetSprite("Login", "a"), sprite);
  EXPECT_EQ(controller->GetSprite("Login", "a"), sprite);
}

// "Extra" is outside the advance list, so GetSprite() itself has to start the load. The first call
// returns null and leaves the atlas marked as loading, the second sees that mark and starts
// nothing, and the mark is gone once the frames have run.
TEST_F(UIControllerTest, GetSpriteOfAnotherAtlasStartsOneLoad) {
  AddAtlas("Extra", {"x"});
  EXPECT_EQ(controller->GetSprite("Extra", "x"), nullptr);
  EXPECT_EQ(controller->GetSprite("Extra", "x"), nullptr);
  EXPECT_EQ(loader->Count(AtlasPath("Extra")), 1);
  Frames();
  EXPECT_EQ(controller->Loadingatlas().count("Extra"), 0u);
  std::shared_ptr<pf::Sprite> sprite = controller->GetSprite("Extra", "x");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(controller->GetSprite("Extra", "x"), sprite);
  EXPECT_EQ(loader->Count(AtlasPath("Extra")), 1);
}

TEST_F(UIControllerTest, ASpriteTheAtlasLacksStaysNullWithoutAskingTheAtlasAgain) {
  AddAtlas("common", {"a"});
  controller->Init();
  Frames();
  EXPECT_EQ(controller->GetSprite("common", "nope"), nullptr);
  // The key exists with a null value. That entry is what answers later calls, so a missing sprite
  // is remembered just like a found one.
  ASSERT_EQ(controller->SpriteMap().at("common").count("nope"), 1u);
  // The atlas is replaced by one that has the sprite: the map still answers for it.
  AddAtlas("common", {"a", "nope"});
  // Without arguments LoadAtlas() loads the whole advance list again and replaces the stored
  // atlases, but leaves SpriteMap alone. Init() does empty that map, so calling it here would drop
  // the remembered null and defeat the check.
  controller->LoadAtlas();
  Frames();
  EXPECT_NE(controller->AtlasMap().at("common")->GetSprite("nope"), nullptr);
  EXPECT_EQ(controller->GetSprite("common", "nope"), nullptr);
  // Asked afresh, the new atlas gives it.
  EXPECT_NE(controller->GetSpriteSync("common", "nope"), nullptr);
}

// Three requests join one load, two through GetSpriteAsync() and one through LoadAtlas(). The
// expected vector fixes the order too: callers are answered in the order they asked.
TEST_F(UIControllerTest, TwoGetSpriteAsyncForOneAtlasInFlightShareItsLoad) {
  AddAtlas("Extra", {"x", "y"});
  loader->hold = true;
  std::vector<std::string> answers;
  auto record = [&answers](std::shared_ptr<pf::Sprite> s) { answers.push_back(s ? s->name() : "null"); };
  controller->GetSpriteAsync("Extra", "x", record);
  controller->GetSpriteAsync("Extra", "y", record);
  controller->LoadAtlas("Extra", [&answers](bool ok, std::shared_ptr<pf::SpriteAtlas> atlas) {
    answers.push_back(ok && atlas ? "atlas" : "no atlas");
  });
  EXPECT_EQ(loader->Count(AtlasPath("Extra")), 1);
  EXPECT_TRUE(answers.empty());
  loader->Release();
  Frames();
  EXPECT_EQ(answers, (std::vector<std::string>{"x", "y", "atlas"}));
  EXPECT_EQ(loader->Count(AtlasPath("Extra")), 1);
  EXPECT_TRUE(controller->Loadingatlas().empty());
}

// "Extra" is not registered at first, so both waiting callers get null from one failed request.
// Unlike a sprite missing from a loaded atlas, this failure is not remembered: the loading mark is
// removed and nothing is cached, so the third call makes request number 2 and gets "x".
TEST_F(UIControllerTest, AFailedSingleLoadIsTriedAgainByTheNextRequest) {
  std::vector<std::string> answers;
  auto record = [&answers](std::shared_ptr<pf::Sprite> s) { answers.push_back(s ? s->name() : "null"); };
  controller->GetSpriteAsync("Extra", "x", record);
  controller->GetSpriteAsync("Extra", "x", record);
  Frames();
  EXPECT_EQ(answers, (std::vector<std::string>{"null", "null"}));
  // The error line names the atlas and sprite asked for and says that loading the sprite failed;
  // the loader's own reason is logged separately, at debug level.
  EXPECT_TRUE(log.Has(pf::LogLevel::Error, "加载 Sprite 失败, Extra x"));
  EXPECT_TRUE(log.Has(pf::LogLevel::Debug, "Asset 'Assets/GameMain/UI/Atlas/Extra.spriteatlas' is not found."));
  EXPECT_EQ(controller->Loadingatlas().count("Extra"), 0u);
  EXPECT_EQ(loader->Count(AtlasPath("Extra")), 1);

  AddAtlas("Extra", {"x"});
  controller->GetSpriteAsync("Extra", "x", record);
  Frames();
  EXPECT_EQ(loader->Count(AtlasPath("Extra")), 2);
  EXPECT_EQ(answers, (std::vector<std::string>{"null", "null", "x"}));
}

// The messages say that the named argument is empty. The atlas name is checked first, so with both
// names empty only that one is reported. The callback still runs once, with null, before the call
// returns.
TEST_F(UIControllerTest, GetSpriteAsyncRefusesEmptyNames) {
  struct Case {
    const char* atlas;
    const char* sprite;
    const char* error;
  };
  for (const Case& c : {Case{"", "x", "atlasName 为空"}, Case{"a", "", "spriteName 为空"},
                        Case{"", "", "atlasName 为空"}}) {
    SCOPED_TRACE(c.error);
    // Cleared for each case so that the exact comparison below sees this call's lines alone and
    // fails on any extra warning or error.
    log.lines.clear();
    int calls = 0, nulls = 0;
    controller->GetSpriteAsync(c.atlas, c.sprite, [&](std::shared_ptr<pf::Sprite> s) {
      ++calls;
      nulls += s == nullptr;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nulls, 1);
    EXPECT_EQ(log.AtLeast(pf::LogLevel::Warning), (std::vector<std::string>{c.error}));
  }
  controller->GetSpriteAsync("", "x", nullptr);  // no callback: only the line
  EXPECT_TRUE(loader->requests.empty());
}

// The synchronous getter works on stored atlases and does not start a load. Init() has not run
// here, so the lookup throws inside, the text is logged after a blank line, and neither a sprite
// entry nor a request is left behind.
TEST_F(UIControllerTest, GetSpriteSyncOfAnAtlasWithoutAnEntryIsNullWithTheExceptionText) {
  EXPECT_EQ(controller->GetSpriteSync("Nope", "x"), nullptr);
  EXPECT_TRUE(log.Has(pf::LogLevel::Error, "加载 Sprite 遇到异常： Nope x \n\nThe atlas 'Nope' is not loaded."));
  EXPECT_EQ(controller->SpriteMap().count("Nope"), 0u);
  EXPECT_TRUE(loader->requests.empty());
}

// No frames run between the request and the check, so the callback must fire inside the call. The
// request total stays at Init()'s 25, and the sprite is entered in SpriteMap for later calls.
TEST_F(UIControllerTest, GetSpriteAsyncOfAStoredAtlasAnswersAtOnce) {
  controller->Init();
  Frames();
  std::shared_ptr<pf::Sprite> got;
  controller->GetSpriteAsync("Login", "b", [&](std::shared_ptr<pf::Sprite> s) { got = s; });
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name(), "b");
  EXPECT_EQ(controller->SpriteMap().at("Login").at("b"), got);
  EXPECT_EQ(loader->requests.size(), 25u);
}

// A second Init() empties the texture and sprite maps but keeps the atlases, so sprites can still
// be served while the reloads are pending.
TEST_F(UIControllerTest, InitTwiceKeepsTheAtlasesAndLoadsTexturesAgain) {
  std::shared_ptr<pf::Texture2D> bg = AddTexture("bg");
  controller->Init();
  Frames();
  controller->LoadTexture2D("bg", nullptr, nullptr);
  Frames();
  ASSERT_EQ(controller->Texture2dMap().count("bg"), 1u);
  // Holding the answers guarantees that the sprites fetched below come from the atlases of the
  // first Init(), not from the reloads.
  loader->hold = true;
  controller->Init();
  EXPECT_TRUE(controller->Texture2dMap().empty());
  EXPECT_TRUE(controller->SpriteMap().empty());
  EXPECT_EQ(controller->AtlasMap().size(), 25u);
  // Usable while the advance loads run again.
  for (std::string_view name : UI_Controller::m_altlasdic) {
    EXPECT_NE(controller->GetSprite(std::string(name), "a"), nullptr) << name;
  }
  std::shared_ptr<pf::Texture2D> again;
  controller->LoadTexture2D("bg", [&](std::shared_ptr<pf::Texture2D> t) { again = t; }, nullptr);
  EXPECT_EQ(loader->Count(TexturePath("bg")), 2);
  loader->Release();
  Frames();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(controller->Texture2dMap().at("bg"), again);
  EXPECT_EQ(controller->AtlasMap().size(), 25u);
  // 25 atlases + 1 texture + 25 atlases + 1 texture = 52; the GetSprite() calls in between add
  // none.
  EXPECT_EQ(loader->requests.size(), 52u);
}

// The second request arrives while the first is in flight and joins it, so one load answers both
// callers with the same texture. A third, made after the texture is stored, is answered inside the
// call.
TEST_F(UIControllerTest, TexturesAreCachedByNameAndTwoRequestsShareOneLoad) {
  std::shared_ptr<pf::Texture2D> source = AddTexture("bg", 16);
  std::vector<std::shared_ptr<pf::Texture2D>> got;
  auto record = [&got](std::shared_ptr<pf::Texture2D> t) { got.push_back(t); };
  controller->LoadTexture2D("bg", record, nullptr);
  controller->LoadTexture2D("bg", record, nullptr);
  EXPECT_EQ(loader->Count(TexturePath("bg")), 1);
  EXPECT_TRUE(got.empty());
  Frames();
  ASSERT_EQ(got.size(), 2u);
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0]->width(), 16);
  EXPECT_EQ(got[0]->name(), "bg");
  EXPECT_EQ(controller->Texture2dMap().size(), 1u);
  EXPECT_EQ(controller->Texture2dMap().at("bg"), got[0]);
  // Cached: answered before the call returns, without a load.
  controller->LoadTexture2D("bg", record, nullptr);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], got[0]);
  EXPECT_EQ(loader->Count(TexturePath("bg")), 1);
}

// An asset of the wrong type counts as a successful load: the success callback gets null and the
// null is stored. A missing asset goes to the error callback and is not stored, so asking for it
// again makes a second request.
TEST_F(UIControllerTest, TextureFailuresAndAssetsThatAreNoTexture) {
  loader->RegisterAsset(TexturePath("text"), std::make_shared<pf::Object>("text"));
  std::vector<std::string> answers;
  auto ok = [&answers](std::shared_ptr<pf::Texture2D> t) { answers.push_back(t ? "texture" : "null"); };
  auto error = [&answers](const std::string& e) { answers.push_back("error: " + e); };
  controller->LoadTexture2D("missing", ok, error);
  controller->LoadTexture2D("text", ok, error);
  Frames();
  EXPECT_EQ(answers, (std::vector<std::string>{"error: Asset 'Assets/GameMain/UI/Textures/missing.png' is not found.",
                                               "null"}));
  EXPECT_EQ(controller->Texture2dMap().count("missing"), 0u);
  ASSERT_EQ(controller->Texture2dMap().count("text"), 1u);
  EXPECT_EQ(controller->Texture2dMap().at("text"), nullptr);
  controller->LoadTexture2D("missing", nullptr, nullptr);  // no callbacks, still a new load
  EXPECT_EQ(loader->Count(TexturePath("missing")), 2);
}

// Init() runs while the load is held. The caller is still owed its answer, but a result requested
// before the map was emptied must not slip into the new one.
TEST_F(UIControllerTest, ATextureAnsweredAfterInitReachesItsCallerButIsNotStored) {
  AddTexture("bg");
  loader->hold = true;
  std::shared_ptr<pf::Texture2D> got;
  controller->LoadTexture2D("bg", [&](std::shared_ptr<pf::Texture2D> t) { got = t; }, nullptr);
  controller->Init();
  loader->Release();
  Frames();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(controller->Texture2dMap().count("bg"), 0u);
  // The next request loads it again and stores it.
  controller->LoadTexture2D("bg", nullptr, nullptr);
  EXPECT_EQ(loader->Count(TexturePath("bg")), 2);
  Frames();
  EXPECT_EQ(controller->Texture2dMap().count("bg"), 1u);
}

TEST_F(UIControllerTest, NamesThatWouldLeaveTheirFolderAreRefusedWithoutALoad) {
  struct Case {
    const char* name;
    bool clip;
    bool refused;
  };
  // Textures are refused for an empty name, for either slash and for ".." anywhere, so "a..b"
  // fails although it has no separator. Clip names carry their own extension: "intro.mp4" passes,
  // "a.b.mp4" with its second dot is refused, and "intro" without an extension is accepted.
  const Case cases[] = {
      {"../x", false, true},     {"a/b", false, true},       {"a\\b", false, true},      {"", false, true},
      {"..", false, true},       {"a..b", false, true},      {"bg", false, false},       {"a/b.mp4", true, true},
      {"../a.mp4", true, true},  {"a.b.mp4", true, true},    {"", true, true},           {"intro.mp4", true, false},
      {"intro", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.clip ? " (clip)" : " (texture)"));
    loader->requests.clear();
    std::vector<std::string> errors;
    int answers = 0;
    auto error = [&errors](const std::string& e) { errors.push_back(e); };
    if (c.clip) {
      controller->LoadVideoClip(c.name, [&answers](std::shared_ptr<pf::VideoClip>) { ++answers; }, error);
    } else {
      controller->LoadTexture2D(c.name, [&answers](std::shared_ptr<pf::Texture2D>) { ++answers; }, error);
    }
    // Refusals are reported inside the call, so no frame is needed. Accepted names stay unanswered
    // for the same reason, which keeps `answers` at 0 in every row. Don't run frames after this
    // loop: the callbacks of the accepted rows refer to locals of their own iteration.
    EXPECT_EQ(loader->requests.empty(), c.refused);
    EXPECT_EQ(errors.size(), c.refused ? 1u : 0u);
    EXPECT_EQ(answers, 0);
  }
  // Atlas names the same way: null or a false answer, no load.
  loader->requests.clear();
  EXPECT_EQ(controller->GetSprite("../Login", "a"), nullptr);
  // `okay` starts as true so that the later check can pass only if the callback really delivered
  // false.
  bool answered = false, okay = true;
  controller->LoadAtlas("a/b", [&](bool ok, std::shared_ptr<pf::SpriteAtlas>) {
    answered = true;
    okay = ok;
  });
  EXPECT_TRUE(answered);
  EXPECT_FALSE(okay);
  EXPECT_TRUE(loader->requests.empty());
  EXPECT_TRUE(controller->Loadingatlas().empty());
  EXPECT_TRUE(log.Has(pf::LogLevel::Warning, "[UI_Controller] Refused atlas name '../Login'"));
}

// Clips are not cached and requests are not merged: two for "intro.mp4" make two loads. Four calls
// give three answers, because the failing "none.mp4" has no error callback to report to. The
// length 2.5 reads "2.500000" since std::to_string prints six decimals.
TEST_F(UIControllerTest, VideoClipsAreLoadedEveryTime) {
  loader->RegisterAsset("Assets/GameMain/UI/Video/intro.mp4", std::make_shared<pf::VideoClip>("intro", 2.5));
  loader->RegisterAsset("Assets/GameMain/UI/Video/text.mp4", std::make_shared<pf::Object>("text"));
  std::vector<std::string> answers;
  auto ok = [&answers](std::shared_ptr<pf::VideoClip> c) {
    answers.push_back(c ? c->name() + " " + std::to_string(c->length()) : "null");
  };
  auto error = [&answers](const std::string& e) { answers.push_back("error: " + e); };
  controller->LoadVideoClip("intro.mp4", ok, error);
  controller->LoadVideoClip("intro.mp4", ok, error);
  controller->LoadVideoClip("text.mp4", ok, error);
  controller->LoadVideoClip("none.mp4", ok, nullptr);
  Frames();
  EXPECT_EQ(answers, (std::vector<std::string>{"intro 2.500000", "intro 2.500000", "null"}));
  EXPECT_EQ(loader->Count("Assets/GameMain/UI/Video/intro.mp4"), 2);
}

// Five calls, one callback. The destroyed image, the empty name, the null image and the missing
// texture each end without calling back, and the two valid requests for "bg" share one load.
TEST_F(UIControllerTest, SetImageSetsTheTextureOfAnImageThatStillExists) {
  AddTexture("bg", 8);
  auto makeImage = [](const char* name) {
    pf::Node* n = pf::Node::Create(name);
    return n->AddComponent<pf::RawImage>();
  };
  pf::RawImage* kept = makeImage("Kept");
  pf::RawImage* gone = makeImage("Gone");
  std::vector<pf::RawImage*> called;
  auto callback = [&called](pf::RawImage* image) { called.push_back(image); };
  controller->SetImage(kept, "bg", callback);
  controller->SetImage(gone, "bg", callback);
  controller->SetImage(kept, "", callback);
  controller->SetImage(nullptr, "bg", callback);
  controller->SetImage(kept, "missing", callback);  // a failure leaves the image as it is
  // Destroyed after the request and before the frames, so the answer arrives for an image that no
  // longer exists. From here on `gone` may not be used.
  pf::DestroyImmediate(gone->node());
  Frames();
  EXPECT_EQ(called, (std::vector<pf::RawImage*>{kept}));
  ASSERT_NE(kept->texture(), nullptr);
  EXPECT_EQ(kept->texture(), controller->Texture2dMap().at("bg"));
  EXPECT_EQ(kept->textureSize(), (pf::Vec2{8, 8}));
  EXPECT_EQ(loader->Count(TexturePath("bg")), 1);
  controller->SetImage(kept, "bg", nullptr);  // cached: at once, no callback needed
  EXPECT_EQ(kept->texture(), controller->Texture2dMap().at("bg"));
}

// The loader is still set on the base component, but the controller loads through the UI service.
// FillGameEntry() runs again after the component is destroyed so that the entry reflects its
// absence. Both calls then fail at once, and no loading mark stays behind for later requests to
// wait on.
TEST_F(UIControllerTest, WithoutTheUIServiceLoadsFail) {
  pf::DestroyImmediate(ui);
  FillGameEntry();
  std::string error;
  controller->LoadTexture2D("bg", nullptr, [&](const std::string& e) { error = e; });
  EXPECT_EQ(error, "No UI service to load 'Assets/GameMain/UI/Textures/bg.png' with.");
  bool okay = true;
  controller->LoadAtlas("Extra", [&](bool ok, std::shared_ptr<pf::SpriteAtlas>) { okay = ok; });
  EXPECT_FALSE(okay);
  EXPECT_TRUE(controller->Loadingatlas().empty());
}

TEST_F(UIControllerTest, LuaCallsTheCacheWithLuaFunctionsAsCallbacks) {
  AddTexture("bg", 4);
  controller->Init();
  Frames();
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  UI_Controller::RegisterLua(lua);
  // `got` and `direct` are Lua globals so that the second chunk can read them after the frames;
  // `c` is local to this one.
  ASSERT_TRUE(lua.DoString(R"(
      local c = CS.UI_Controller.Instance
      got = {}
      c:GetSpriteAsync("Login", "a", function(s) got[#got + 1] = s and s.name or "nil" end)
      c:GetSpriteAsync("Login", "", function(s) got[#got + 1] = s and s.name or "nil" end)
      c:LoadTexture2D("bg", function(t) got[#got + 1] = t and t.name or "nil" end, nil)
      c:LoadTexture2D("../bg", nil, function(e) got[#got + 1] = e end)
      direct = c:GetSprite("Login", "b")
  )", "t").ok());
  Frames();
  pf::LuaResult r = lua.DoString("return table.concat(got, ','), direct ~= nil", "t");
  ASSERT_TRUE(r.ok()) << r.error;
  // Order of arrival, not of calls: the cached sprite, the null for the empty name and the refusal
  // are answered while the script runs, whereas "bg" needs frames and so comes last although it
  // was requested third.
  EXPECT_EQ(r.values.at(0).ToString(), "a,nil,Refused texture name '../bg',bg");
  EXPECT_TRUE(r.values.at(1).ToBoolean());
}


// The UI helper's art setters over the cache.
TEST_F(UIControllerTest, HelperSpritePathNeedsAtlasAndSpriteParts) {
  controller->Init();
  Frames();
  pf::Image* image = pf::Node::Create("Icon")->AddComponent<pf::Image>();
  UIHelper::SetSpritePath(image, "MainAtlas");
  EXPECT_FALSE(image->hasSprite());
  UIHelper::SetSpritePath(image, "");
  UIHelper::SetSpritePath(nullptr, "Login\\a");
  EXPECT_FALSE(image->hasSprite());
  UIHelper::SetSpritePath(image, "Login\\a");
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite(), controller->GetSprite("Login", "a"));
  // A sprite the atlas lacks leaves the one shown.
  UIHelper::SetSpritePath(image, "Login\\zz");
  EXPECT_EQ(image->sprite(), controller->GetSprite("Login", "a"));
  UIHelper::SetSprite(image, "Login", "b", false);
  EXPECT_EQ(image->sprite(), controller->GetSprite("Login", "b"));
  UIHelper::SetSprite(image, "", "a", false);
  EXPECT_EQ(image->sprite(), controller->GetSprite("Login", "b"));
}

// The checks run in this order: image, item type, table row. Type 2 stops before the lookup, so no
// line about the item appears, while type 4 gets that far and logs one. The negative check has to
// come before the type 4 call, because the log keeps its lines for the whole test.
TEST_F(UIControllerTest, HelperSetIconChecksImageTypeAndRow) {
  pf::Image* image = pf::Node::Create("Icon")->AddComponent<pf::Image>();
  UIHelper::SetIcon(nullptr, 4, 7);
  EXPECT_TRUE(log.Has(pf::LogLevel::Error, "image == null"));
  UIHelper::SetIcon(image, 2, 7);  // not an item type
  EXPECT_FALSE(log.Has(pf::LogLevel::Error, "Can't find item cfg:7"));
  UIHelper::SetIcon(image, 4, 7);  // no configuration tables: no row
  EXPECT_TRUE(log.Has(pf::LogLevel::Error, "Can't find item cfg:7"));
  EXPECT_FALSE(image->hasSprite());
}

TEST_F(UIControllerTest, HelperSetIconShowsTheSmallIconOfTheItemsRow) {
  // Replaces the default "IconAtlas" before Init() requests it, since the default lacks the small
  // icon.
  AddAtlas("IconAtlas", {"a", "small_5001"});
  test::ConfigTables tables;
  // The row has both an icon and a small icon, each pointing to an existing sprite, so the
  // comparison below can tell which of the two columns was used.
  tables.Load(*worldPtr, services,
                         {{"items", test::ConfigRows({test::ConfigRow(5001, {{"icon", "IconAtlas\\a"},
                                                                         {"small_icon", "IconAtlas\\small_5001"}})})}});
  FillGameEntry();
  controller->Init();
  Frames();
  const std::shared_ptr<pf::Sprite> small = controller->GetSprite("IconAtlas", "small_5001");
  ASSERT_NE(small, nullptr);
  for (int type : {1, 4, 11}) {
    SCOPED_TRACE(type);
    // A new image for each type, so that a sprite set in an earlier round cannot make a later one
    // pass.
    pf::Image* image = pf::Node::Create("Icon")->AddComponent<pf::Image>();
    UIHelper::SetIcon(image, type, 5001);
    EXPECT_EQ(image->sprite(), small);
  }
  pf::Image* other = pf::Node::Create("Other")->AddComponent<pf::Image>();
  UIHelper::SetIcon(other, 2, 5001);
  EXPECT_FALSE(other->hasSprite());
  // Type 4 is accepted, so this call fails at the lookup: the table holds row 5001 but none for
  // 5002.
  UIHelper::SetIcon(other, 4, 5002);
  EXPECT_TRUE(log.Has(pf::LogLevel::Error, "Can't find item cfg:5002"));
  EXPECT_FALSE(other->hasSprite());
}

// The raw image part mirrors the SetImage() test, going through the helper. The video part first
// requests a clip that is not registered, which must neither set a clip nor run the callback, then
// registers one and expects both.
TEST_F(UIControllerTest, HelperArtCallbacksRunOnlyWhileTheTargetExists) {
  AddTexture("bg", 8);
  pf::RawImage* kept = pf::Node::Create("Kept")->AddComponent<pf::RawImage>();
  pf::RawImage* gone = pf::Node::Create("Gone")->AddComponent<pf::RawImage>();
  std::vector<pf::RawImage*> called;
  auto callback = [&called](pf::RawImage* image) { called.push_back(image); };
  UIHelper::SetRawImageTexture(kept, "bg", callback);
  UIHelper::SetRawImageTexture(gone, "bg", callback);
  UIHelper::SetRawImageTexture(kept, "missing", callback);
  pf::DestroyImmediate(gone->node());
  Frames();
  EXPECT_EQ(called, (std::vector<pf::RawImage*>{kept}));
  EXPECT_NE(kept->texture(), nullptr);

  pf::VideoPlayer* player = pf::Node::Create("Player")->AddComponent<pf::VideoPlayer>();
  int played = 0;
  UIHelper::SetVideoPlayerClip(player, "none.mp4", [&](pf::VideoPlayer*) { ++played; });
  Frames();
  EXPECT_EQ(player->clip(), nullptr);
  EXPECT_EQ(played, 0);
  loader->RegisterAsset("Assets/GameMain/UI/Video/intro.mp4", std::make_shared<pf::VideoClip>("intro", 2.5));
  // Adds 1 for the right player and 100 for any other, so the final value 1 proves a single call
  // with the correct target.
  UIHelper::SetVideoPlayerClip(player, "intro.mp4", [&](pf::VideoPlayer* p) { played += p == player ? 1 : 100; });
  Frames();
  EXPECT_NE(player->clip(), nullptr);
  EXPECT_EQ(played, 1);
}

}  // namespace
}  // namespace hm
