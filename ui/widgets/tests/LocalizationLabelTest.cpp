// The localised label and the controls' Lua classes on a booted Lua host over the sample
// scripts (its localisation manager), with the game's event service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"
#include "platform/lua/LuaStack.h"
#include "platform/toolkit/Query.h"
#include "platform/toolkit/TreeAsset.h"
#include "platform/toolkit/tests/ToolkitFixture.h"
#include "ui/lua/LuaHost.h"
#include "ui/widgets/FilledSlider.h"
#include "ui/widgets/GridLayoutGroup.h"
#include "ui/widgets/LocalizationLabel.h"
#include "ui/widgets/VerticalProgressBar.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

using namespace pf::tk;

// The labels run against the real Lua localisation manager and event service, so a test can count
// text lookups and event handlers as well as compare the text shown.
class LocalizationLabelTest : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);  // the partial GameEntry start is noisy
    WidgetTypes::Register();
    services = pf::Node::Create("Services");
    // Both components are added while the node is inactive, so GameEntry starts with the event
    // component already beside it.
    services->SetActive(false);
    services->AddComponent<GameEntry>();
    events = services->AddComponent<pf::EventComponent>();
    services->SetActive(true);
    store.AddRoot("content");
    store.RegisterMemory("catalog.json", R"({"id": "main", "version": "1",
        "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
    assets = std::make_unique<pf::Addressables>(store);
    assets->LoadContentCatalogAsync("catalog.json").WaitForCompletion();
    // The host loads its scripts through this asset system, so it has to be set, with the catalog
    // loaded, before InitAsync.
    LuaHost::SetAssetSystem(assets.get());
    framework = pf::Node::Create("GameFramework");
    host = framework->AddComponent<LuaHost>();
    GameEntry::SetLuaComp(host);
    ASSERT_TRUE(host->InitAsync());
    world.Frames(1);
    // Each text asked of the localisation manager, by key.
    Run("calls = {} local m = LocalizationManager:GetInstance() local get = m.GetCurLanguageTxt "
        "m.GetCurLanguageTxt = function(self, key, ...) calls[#calls + 1] = key return get(self, key, ...) end");
  }
  void TearDown() override {
    // The label reaches Lua through GameEntry, so that pointer is cleared before the host is
    // destroyed. The asset system is withdrawn after the host is gone.
    GameEntry::SetLuaComp(nullptr);
    pf::DestroyImmediate(framework);
    pf::DestroyImmediate(services);
    LuaHost::SetAssetSystem(nullptr);
    ToolkitFixture::TearDown();
  }
  std::string Run(const std::string& code) {
    // The code runs on the fixture's own host pointer, so it still works in a test that has
    // cleared the one in GameEntry.
    pf::LuaResult r = host->DoString(code, "t");
    EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
    return r.First().ToString();
  }
  std::string Calls() { return Run("return table.concat(calls, ',')"); }
  void Switch(const char* language, const char* type = "EVT_SWITCH_LANGUAGE") {
    // The language changes before the event goes out because labels look up their text while
    // handling it. FireNow runs the handlers at once, so the new text can be checked on return.
    Run(std::string("LocalizationManager:GetInstance():SetLanguage('") + language + "')");
    events->FireNow(nullptr, LocalizationEventArgs::Create(type, EventValues{}));
  }
  LocalizationLabel* Shown(const std::string& key) {
    auto* label = VisualElement::Create<LocalizationLabel>("authored");
    root()->Add(label);
    // The label is attached before it gets its key, so it is already listening when the first
    // lookup happens.
    label->SetLanguageKey(key);
    return label;
  }
  size_t Handlers() const { return events->EventHandlerCount(LocalizationEventArgs::EventId); }

  pf::ContentStore store;
  // Declared after the store it is built on, so it is destroyed first.
  std::unique_ptr<pf::Addressables> assets;
  pf::Node* services = nullptr;
  pf::Node* framework = nullptr;
  pf::EventComponent* events = nullptr;
  LuaHost* host = nullptr;
};

TEST_F(LocalizationLabelTest, KeyResolvesOnceAndAnEmptyKeyIsIgnored) {
  LocalizationLabel* label = Shown("common_confirm");
  EXPECT_TRUE(label->ClassListContains("localization-label"));
  ASSERT_NE(label->textElement(), nullptr);
  EXPECT_EQ(label->textElement()->name(), "language-text");
  EXPECT_TRUE(label->textElement()->enableRichText());
  EXPECT_EQ(label->text(), "Confirm");
  label->SetLanguageKey("common_confirm");
  // Neither a repeated key nor an empty one causes a lookup, and the empty one does not clear the
  // stored key: the call list below holds a single entry.
  label->SetLanguageKey("");
  EXPECT_EQ(label->LanguageKey(), "common_confirm");
  EXPECT_EQ(Calls(), "common_confirm");
  // Parameters wait for the next refresh.
  label->SetLanguageKey("network_error");
  label->SetParams(0, "42");
  // There are three slots, 0 to 2; indexes on either side of that range are dropped without an
  // error.
  label->SetParams(3, "ignored");
  label->SetParams(-1, "ignored");
  EXPECT_EQ(label->text(), "Network error ()");
  // The text was English already. The switch event alone triggers the refresh that brings in the
  // parameter.
  Switch("en_US");
  EXPECT_EQ(label->text(), "Network error (42)");
  EXPECT_EQ(label->LanguageParams(), (std::array<std::string, 3>{"42", "", ""}));
}

TEST_F(LocalizationLabelTest, OnlyTheLanguageSwitchRefreshes) {
  LocalizationLabel* label = Shown("common_confirm");
  // Both event types share one event id, so the handler does receive this one and has to tell them
  // apart by type. The manager is on zh_CN from here, which is why the bare switch event below
  // yields Chinese.
  Switch("zh_CN", "EVT_LOAD_LANGUAGE_SUCCESS");
  EXPECT_EQ(label->text(), "Confirm");
  EXPECT_EQ(Calls(), "common_confirm");
  events->FireNow(nullptr, LocalizationEventArgs::Create("EVT_SWITCH_LANGUAGE", EventValues{}));
  EXPECT_EQ(label->text(), "确定");
  EXPECT_EQ(Calls(), "common_confirm,common_confirm");
}

TEST_F(LocalizationLabelTest, ADetachedLabelHearsNoSwitchAndCatchesUpWhenAttached) {
  const size_t before = Handlers();
  LocalizationLabel* label = Shown("common_confirm");
  EXPECT_TRUE(label->listening());
  EXPECT_EQ(Handlers(), before + 1);
  label->RemoveFromHierarchy();
  EXPECT_FALSE(label->listening());
  EXPECT_EQ(Handlers(), before);
  Switch("zh_CN");
  EXPECT_EQ(Calls(), "common_confirm");
  EXPECT_EQ(label->text(), "Confirm");
  root()->Add(label);
  // Attaching again notices the missed switch and does one lookup, without another event.
  EXPECT_EQ(label->text(), "确定");
  EXPECT_EQ(Calls(), "common_confirm,common_confirm");
  // Attached again with nothing missed: no refresh.
  label->RemoveFromHierarchy();
  root()->Add(label);
  EXPECT_EQ(Calls(), "common_confirm,common_confirm");
  // The label was put back within the same frame, so it must survive the frame end that destroys
  // one left detached.
  world.Frames(1);
  ASSERT_NE(Q<LocalizationLabel>(root()), nullptr);
}

TEST_F(LocalizationLabelTest, ALabelLeftOutIsDestroyedAndALaterSwitchFindsNothing) {
  const size_t before = Handlers();
  pf::Ref<LocalizationLabel> label = Shown("common_confirm");
  label->RemoveFromHierarchy();
  // The frame destroys the detached label. Its handler was removed on detaching, so the later
  // switch has nothing left to call.
  world.Frames(1);
  EXPECT_EQ(label.Get(), nullptr);
  EXPECT_EQ(Handlers(), before);
  Switch("zh_CN");
  EXPECT_EQ(Calls(), "common_confirm");
}

TEST_F(LocalizationLabelTest, TextStaysWithoutTheLuaHost) {
  GameEntry::SetLuaComp(nullptr);
  LocalizationLabel* label = Shown("common_confirm");
  EXPECT_EQ(label->text(), "authored");
  // Lua does change its language here, but the label finds no host in GameEntry and keeps its
  // authored text.
  Switch("zh_CN");
  EXPECT_EQ(label->text(), "authored");
  // Restoring the host does not refresh anything by itself; the unresolved key is looked up when
  // the label is next attached.
  GameEntry::SetLuaComp(host);
  // The key never resolved: the first attach with the host catches up.
  label->RemoveFromHierarchy();
  root()->Add(label);
  EXPECT_EQ(label->text(), "确定");
}

TEST_F(LocalizationLabelTest, ALabelFromALayoutFileTakesItsParametersAtTheNextSwitch) {
  auto asset = TreeAsset::FromJson(nlohmann::json::parse(R"({"type": "GameMain.LocalizationLabel", "attributes": {
      "text": "Tile", "language-key": "territory_tile_level", "param-1": "3", "param-2": "Hill"}})"),
                                   "tile.layout");
  ASSERT_NE(asset, nullptr);
  VisualElement* tree = asset->Instantiate();
  auto* label = Q<LocalizationLabel>(tree);
  ASSERT_NE(label, nullptr);
  // The key replaces the authored "Tile" during instantiation, but the parameters are not filled
  // in yet. Attaching adds nothing, as no switch was missed, so they appear with the next event.
  EXPECT_EQ(label->text(), "Lv. ");
  root()->Add(tree);
  EXPECT_EQ(label->text(), "Lv. ");
  Switch("en_US");
  EXPECT_EQ(label->text(), "Lv.3 Hill");
}

TEST_F(LocalizationLabelTest, LuaDrivesTheBoundControls) {
  pf::LuaStack<VisualElement*>::Push(LuaHost::GetLuaState()->L(), root());
  // Setting the global also pops the pushed value, which leaves the Lua stack balanced.
  lua_setglobal(LuaHost::GetLuaState()->L(), "root");
  // Slots count from 0 in SetParams, while the array reads from 1 in Lua, so slot 1 comes back as
  // LanguageParams[2].
  EXPECT_EQ(Run("local l = CS.LocalizationLabel.New('hi') root:Add(l) l.LanguageKey = 'common_cancel' "
                "l:SetParams(1, 'x') return l.text .. '|' .. l.LanguageParams[2]"),
            "Cancel|x");
  // The value 80 is clamped to the upper bound of 50.
  EXPECT_EQ(Run("local s = CS.FilledSlider.New(0, 50, 0, CS.pf.tk.SliderDirection.Horizontal) root:Add(s) "
                "s.value = 80 s.highlightWidthOffset = 3 return s.value .. '|' .. s.Slider.name .. '|' .. "
                "s.highlightTracker.name .. '|' .. s.highlightWidthOffset"),
            "50.0|tk-slider|highlight-tracker|3.0");
  // With the upper bound at 0 the slider has no range left and disables itself.
  EXPECT_EQ(Run("local s = CS.FilledSlider.New() s.highValue = 0 return tostring(s.enabledSelf)"), "false");
  // The stored value is clamped to 100, while the change event carries the 150 that was assigned.
  EXPECT_EQ(Run("local b = CS.VerticalProgressBar.New() root:Add(b) local seen = {} "
                "b:RegisterCallback('ChangeEvent<float>', function(e) seen[#seen + 1] = e.newValue end) "
                "b.value = 150 return b.value .. '|' .. seen[1]"),
            "100.0|150.0");
  // Left is set after SetMargin and replaces that one side, and Clear removes the child without
  // resetting margin or direction.
  EXPECT_EQ(Run("local g = CS.GridLayoutGroup.New() g:SetMargin(1, 2, 3, 4) g:SetHorizontalLayout() g.Left = 9 "
                "g:Add(CS.pf.tk.Element.New()) g:Clear() return g.Left .. '|' .. g.FlexDirection .. '|' .. g.childCount"),
            "9.0|2|0");
}

}  // namespace
}  // namespace hm
