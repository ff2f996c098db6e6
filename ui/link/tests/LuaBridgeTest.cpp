/*
 * Runs presses and animator states against a booted LuaHost and reads back what the Lua UIManager
 * was told. The fixture publishes the host through GameEntry, because UIMouseDownRay looks for it
 * there, and gives UIManager an empty received list before each test body. Broadcasts then turns
 * the recorded Broadcast calls into one string to compare. Time moves in steps of kDt through
 * world.Run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/entry/GameEntry.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/Screen.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Input.h"
#include "platform/lua/LuaStack.h"
#include "ui/link/OnAnimationEnd.h"
#include "ui/link/OnAnimationStart.h"
#include "ui/link/UIMouseDownRay.h"
#include "ui/lua/LuaHost.h"

namespace hm {
namespace {

constexpr float kDt = 0.05f;

// A booted Lua host on the sample scripts, in the entry point's slot.
struct LuaBridgeTest : ::testing::Test {
  pf::World world;
  // Members are destroyed in reverse order, so the hook goes before the world it is attached to,
  // and assets before the store it was built on.
  pf::PhaseHook input;
  pf::ContentStore store;
  std::unique_ptr<pf::Addressables> assets;
  pf::Node* framework = nullptr;
  LuaHost* host = nullptr;

  LuaBridgeTest() {
    world.clock().UseSteppedSources();
    // Input is global state, so it is cleared here and again in the destructor to keep tests
    // apart.
    pf::Input::Reset();
    input = pf::Input::Attach(world);
    store.AddRoot("content");
    store.RegisterMemory("catalog.json", R"({"id": "main", "version": "1",
        "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
    assets = std::make_unique<pf::Addressables>(store);
    assets->LoadContentCatalogAsync("catalog.json").WaitForCompletion();
    // Set before the host is created and started, and taken away only after the host is destroyed.
    LuaHost::SetAssetSystem(assets.get());
    framework = pf::Node::Create("GameFramework");
    host = framework->AddComponent<LuaHost>();
    GameEntry::SetLuaComp(host);
    EXPECT_TRUE(host->InitAsync());
    // Drops whatever was recorded while booting; it also fails early if UIManager did not load.
    EXPECT_TRUE(host->DoString("UIManager:GetInstance().received = {}", "t").ok());
  }
  ~LuaBridgeTest() override {
    // The slot is emptied first, so GameEntry does not hold a pointer to the host while its node
    // is being destroyed.
    GameEntry::SetLuaComp(nullptr);
    pf::DestroyImmediate(framework);
    LuaHost::SetAssetSystem(nullptr);
    pf::Input::Reset();
  }
  // Each call reads as its event name, followed by a colon and the first argument if there is one,
  // and calls are joined by commas: "A:7,B" for A with 7 and then B with no argument.
  std::string Broadcasts() {
    return host
        ->DoString("local out = {} for _, e in ipairs(UIManager:GetInstance().received) do "
                   "if e.call == 'Broadcast' then out[#out + 1] = tostring(e[1]) .. (e[2] and (':' .. tostring(e[2])) or '') end end "
                   "return table.concat(out, ',')",
                   "t")
        .First()
        .ToString();
  }
  static pf::Image* Box(const char* name, pf::Node* parent, pf::Vec2 pos) {
    pf::Node* n = pf::Node::Create(name, parent);
    auto* rt = n->AddComponent<pf::RectTransform>();
    rt->SetAnchoredPosition(pos);
    return n->AddComponent<pf::Image>();
  }
};

TEST_F(LuaBridgeTest, PressesOnIgnoredGraphicsAreNotReported) {
  framework->AddComponent<pf::EventSystem>();
  pf::Node* canvas = pf::Node::Create("Canvas");
  canvas->AddComponent<pf::RectTransform>();
  canvas->AddComponent<pf::Canvas>();
  canvas->AddComponent<pf::GraphicRaycaster>();
  pf::Image* under = Box("Under", canvas, {0, 0});
  Box("Over", canvas, {0, 0});  // drawn later, on top of Under
  pf::Image* inert = Box("Inert", canvas, {500, 0});
  inert->raycastTarget = false;
  pf::Node* screen = pf::Node::Create("Screen", canvas);
  auto* ray = screen->AddComponent<UIMouseDownRay>();

  ray->SetIgnoreList(host->CreateTable());  // empty: unchanged
  pf::LuaTable list = host->CreateTable();
  lua_State* L = LuaHost::GetLuaState()->L();
  pf::LuaStack<pf::Image*>::Push(L, under);
  list.Set(1, pf::LuaValue::FromStack(L, -1));
  pf::LuaStack<pf::Image*>::Push(L, inert);
  list.Set(2, pf::LuaValue::FromStack(L, -1));
  // Reading a value with FromStack leaves it on the stack, so both pushed images are removed here.
  lua_pop(L, 2);
  ray->SetIgnoreList(list);
  // Only Under is kept; Inert is refused because it is no ray-cast target.
  ASSERT_EQ(ray->ignoreList.size(), 1u);

  const pf::Vec2 center(pf::Screen::width() / 2.0f, pf::Screen::height() / 2.0f);
  pf::Input::MoveMouse(center);
  pf::Input::PressMouse(0);
  pf::Input::ReleaseMouse(0);
  world.Run(3, kDt);
  // Over is the upper graphic at this point and is not ignored, yet Under below it is enough to
  // silence the press.
  EXPECT_EQ(Broadcasts(), "");

  // 400 to the left of the centre the press no longer meets Under, so it is reported with the id
  // of the node that carries the ray component.
  pf::Input::MoveMouse({center.x - 400, center.y});
  pf::Input::PressMouse(0);
  pf::Input::ReleaseMouse(0);
  world.Run(3, kDt);
  EXPECT_EQ(Broadcasts(), "MOUSE_DOWN_NO_IGNORE_UI:" + std::to_string(screen->GetInstanceID()));
}

TEST_F(LuaBridgeTest, AnimatorStatesBroadcastOnEnterAndOnExit) {
  // The controller text names its behaviours by type, so both types are registered before it is
  // read.
  OnAnimationStart::RegisterType();
  OnAnimationEnd::RegisterType();
  auto controller = pf::AnimatorController::FromJson(nlohmann::json::parse(R"({
      "states": [
        {"name": "Idle", "behaviours": [{"type": "OnAnimationStart"}, {"type": "OnAnimationEnd"}]},
        {"name": "Open", "length": 0.5, "behaviours": [
          {"type": "OnAnimationStart", "InvokeEventName": "open'); os = nil --"},
          {"type": "OnAnimationEnd", "InvokeEventName": "opened"}],
         "transitions": [{"to": "Idle", "exitTime": 1}]}]})"),
                                                     "test");
  ASSERT_NE(controller, nullptr);
  auto* animator = pf::Node::Create("Popup")->AddComponent<pf::Animator>();
  animator->SetController(controller);
  world.Run(2, kDt);  // enters Idle, whose hooks have no name: no call
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(Broadcasts(), "");
  // Open is entered inside Play, so the broadcast is there before another frame runs.
  animator->Play("Open");
  // The name reaches Lua as a value, never as source.
  EXPECT_EQ(Broadcasts(), "open'); os = nil --");
  // Had the name been run as source, os would now be nil and this would give "nil".
  EXPECT_EQ(host->DoString("return type(os)", "t").First().ToString(), "table");
  world.Run(9, kDt);  // 0.45 s of a 0.5 s state
  EXPECT_EQ(animator->currentState(), "Open");
  // Eleven frames make 0.55 s, past the full 0.5 s length that exitTime 1 stands for. Leaving Open
  // sends "opened", and the unnamed hooks of Idle add nothing.
  world.Run(2, kDt);  // its exit time: back to Idle
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(Broadcasts(), "open'); os = nil --,opened");
}

}  // namespace
}  // namespace hm
