/*
 * Builds a complete game world for one test, drives it step by step and returns the process-wide
 * state it touched when the test ends. The constructor first resets shared state and points the
 * stores at a private directory, then creates the service components, registers the form templates
 * and resets the account singletons. Tests advance time through Step, on which Frames, StepUntil,
 * Play and OpenForm are built. Lua is optional: BootLua must have succeeded before Lua or Recorded
 * is called.
 */
#pragma once
// A stepped world with the services the screens use (events, UI with the "Default" and "Tips"
// groups, network, time, routines, reports, settings, sound), an event system fed by scripted
// input, the UI prefabs of content/, the account peer as the account host and a game peer.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimeComponent.h"
#include "link/account/AccountManager.h"
#include "link/account/AccountServices.h"
#include "link/screens/DialogUIForm.h"
#include "link/screens/LoadingUIForm.h"
#include "link/screens/LoginUIForm.h"
#include "link/screens/RealNameAuthenticationUIForm.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/SecureStore.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/SettingComponent.h"
#include "platform/framework/SoundComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/AccountServicePeer.h"
#include "platform/testkit/GameServerPeer.h"
#include "platform/tween/TweenManager.h"
#include "services/report/GameReportComponent.h"
#include "services/sdk/SDKManager.h"
#include "ui/link/GUILink.h"
#include "ui/lua/LuaHost.h"

namespace hm::test {

// Runs for each ScreensWorld, so registering the same types again within one process has to be
// harmless.
inline void RegisterScreenTypes() {
  pf::CanvasTypes::Register();
  GUILink::RegisterType();
  DialogUIForm::RegisterType();
  LoginUIForm::RegisterType();
  RealNameAuthenticationUIForm::RegisterType();
  LoadingUIForm::RegisterType();
}

struct ScreensWorld {
  // Simulated seconds per step: 20 steps make one second of game time, whatever the real time
  // spent.
  static constexpr float kDt = 0.05f;

  std::filesystem::path dir;
  pf::World world;
  pf::Node* services = nullptr;
  pf::BaseComponent* base = nullptr;
  pf::EventComponent* events = nullptr;
  pf::UIComponent* ui = nullptr;
  pf::NetworkComponent* network = nullptr;
  pf::SettingComponent* setting = nullptr;
  pf::SoundComponent* sound = nullptr;
  TimeComponent* time = nullptr;
  RoutineComponent* routines = nullptr;
  GameReportComponent* report = nullptr;
  // Null until BootLua; Lua() and Recorded() dereference it without a check.
  LuaHost* lua = nullptr;
  pf::PhaseHook inputHook;
  // Guards logs, which the log listener fills and LogsContain reads, so a message from another
  // thread cannot collide with a search.
  std::mutex logLock;
  std::vector<std::string> logs;

  ScreensWorld() {
    pf::MainThread::BindToCurrentThread();
    pf::MainThread::Clear();
    pf::Input::Reset();
    pf::Log::SetRedactor({});
    pf::Log::AddListener(this, [this](const std::string& msg, const std::string&, pf::LogLevel) {
      std::lock_guard<std::mutex> lock(logLock);
      logs.push_back(msg);
    });
    // The process id keeps parallel runs apart and the test name keeps tests apart.
    // current_test_info() is null outside a running test, so a ScreensWorld can only be built
    // while a test, including its fixture, is active.
    dir = std::filesystem::temp_directory_path() /
          ("screens-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused and a run that crashed leaves its directory behind, so old files are
    // removed before the stores open.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pf::Prefs::DeleteAll();
    pf::Prefs::Open(dir / "prefs.json");
    pf::SecureStore::Open(dir);
    RegisterScreenTypes();
    // The content store is shared by the process while a world is built per test; the static
    // initializer adds the root once. The path is relative, so the tests depend on the working
    // directory.
    static bool rooted = (pf::ContentStore::Shared().AddRoot("content"), true);
    (void)rooted;

    world.clock().UseSteppedSources();
    inputHook = pf::Input::Attach(world);
    services = pf::Node::Create("Services");
    base = services->AddComponent<pf::BaseComponent>();
    events = services->AddComponent<pf::EventComponent>();
    setting = services->AddComponent<pf::SettingComponent>();
    setting->SetFile(dir / "settings.json");
    sound = services->AddComponent<pf::SoundComponent>();
    ui = services->AddComponent<pf::UIComponent>();
    network = services->AddComponent<pf::NetworkComponent>();
    time = services->AddComponent<TimeComponent>();
    routines = services->AddComponent<RoutineComponent>();
    report = services->AddComponent<GameReportComponent>();
    services->AddComponent<GameEntry>();
    pf::Node::Create("EventSystem")->AddComponent<pf::EventSystem>();
    ui->AddUIGroup("Default", 0);
    ui->AddUIGroup("Tips", 10);
    for (const char* key : {LoginUIForm::kAsset, LoginUIForm::kRealNameAsset, UIHelper::kDialogAsset}) {
      const std::string asset = key;
      // The loader keeps the lambda beyond this loop, hence the copy of the asset name. Each call
      // loads the prefab and returns a fresh instance of it, or null if loading fails.
      base->GetAssetLoader().RegisterTemplate(asset, [asset]() -> pf::Node* {
        auto t = pf::PrefabLoader::Load(asset);
        return t ? pf::Instantiate(*t) : nullptr;
      });
    }
    Step();

    // Done after the first step, so account state left by an earlier test or by that step does not
    // reach the test body.
    AccountManager::Instance()->Dispose();
    AccountManager::Instance()->Reset();
    SDKManager::Instance().Halcyra().Reset();
  }

  // The body runs while the world and its components still exist, so routines and the network
  // channel can be stopped through their pointers. Settings a test may have changed in singletons
  // go back to their defaults here, since the next test shares the process.
  ~ScreensWorld() {
    // GameEntry holds a plain pointer to a component of this world; it must not outlive it.
    // Harmless if BootLua was never called.
    GameEntry::SetLuaComp(nullptr);
    routines->StopAll();
    network->DestroyNetworkChannel(LoginUIForm::kChannelName);
    AccountManager::Instance()->Reset();
    AccountManager::Instance()->Dispose();
    AccountServices::Set({});
    SDKManager::Instance().Halcyra().Reset();
    SDKManager::SetUseHalcyra(true);
    pf::TweenManager::Instance().Clear();
    pf::Input::Reset();
    // The listener captures this, and logs is destroyed before the world, as members go in reverse
    // order. Without the removal, a message logged during the world's destruction would write to a
    // dead vector.
    pf::Log::RemoveListener(this);
    pf::SecureStore::Close();
    // Prefs and the secure store let go of their files before the directory is deleted below.
    pf::Prefs::Open({});
    pf::Prefs::DeleteAll();
    std::filesystem::remove_all(dir);
  }

  // Starts Lua on the scripts of content/ and records the waiting-indicator calls.
  LuaHost* BootLua() {
    // Built on the first call and kept for the whole process, because the Lua host gets a raw
    // pointer to it. Later worlds reuse the loaded catalog.
    static std::unique_ptr<pf::Addressables> assets = [] {
      pf::ContentStore::Shared().RegisterMemory(
          "screens-test-catalog.json",
          R"({"id": "screens", "version": "1", "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
      auto a = std::make_unique<pf::Addressables>(pf::ContentStore::Shared());
      a->LoadContentCatalogAsync("screens-test-catalog.json").WaitForCompletion();
      return a;
    }();
    LuaHost::SetAssetSystem(assets.get());
    lua = services->AddComponent<LuaHost>();
    // On failure GameEntry is not told about the host, so callers should assert that the result is
    // not null.
    if (!lua->InitAsync()) return nullptr;
    GameEntry::SetLuaComp(lua);
    Lua("TipsManager:Reset() UIManager:Reset()");
    // Replaces just these two functions and keeps the rest of an existing UIHelper table. Their
    // names are appended to UIHelper.calls in call order.
    Lua("UIHelper = UIHelper or {} UIHelper.calls = {} "
        "function UIHelper.ShowWaiting() table.insert(UIHelper.calls, 'ShowWaiting') end "
        "function UIHelper.HideWaiting() table.insert(UIHelper.calls, 'HideWaiting') end");
    return lua;
  }
  std::string Lua(const std::string& code) {
    pf::LuaResult r = lua->DoString(code, "chunkName");
    // A script error marks the test as failed but does not stop it; the caller gets an empty
    // string. The same empty string stands for a first result that is not a string, such as a
    // number or nil.
    if (r.failed()) ADD_FAILURE() << r.error;
    return r.First().IsString() ? r.First().ToString() : std::string();
  }
  // The tips, pushes and waiting calls recorded on the Lua side.
  std::string Recorded(const std::string& manager, const std::string& what) {
    // Each matching call becomes its first argument plus, unless nil, a comma and the second:
    // arguments a and b give "a,b", and two such calls "a,b;a,b". Further arguments are dropped.
    // Both parameters are pasted into the code, so they must be plain names.
    return Lua("local out = {} for _, c in ipairs(" + manager + ":GetInstance().received) do "
               "if c.call == '" + what + "' then out[#out + 1] = tostring(c[1]) .. (c[2] ~= nil and (',' .. tostring(c[2])) or '') end end "
               "return table.concat(out, ';')");
  }

  void Step(float dt = kDt) { world.Step(dt); }

  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(8),
                 float dt = kDt) {
    // The limit is real time while dt is simulated. With at least 1 ms of sleep per pass, 8
    // seconds allow at most 8,000 steps, or 400 simulated seconds at the default dt. The sleep
    // gives background threads a chance to finish their work.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      Step(dt);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, for a condition that became true during the final sleep or a limit of zero.
    return done();
  }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Step(dt);
  }

  // Plays a script of steps ({"click": path}, {"type": path, "text": ...}) to its end.
  bool Play(const std::string& stepsJson) {
    pf::InputScript script;
    // A script that does not parse returns false without recording a failure, so callers need to
    // check the result.
    if (!script.Parse("{\"steps\": " + stepsJson + "}", "test")) return false;
    script.SetLocator([](const pf::Node& n) { return pf::RectTransformUtility::ScreenCenterOf(n); });
    script.Start(world);
    // The script is a local object, so it is stepped to its end here. On a timeout it is still
    // Running, which is reported as a failure below.
    const bool ended = StepUntil([&] { return script.state() != pf::InputScript::State::Running; });
    if (script.state() != pf::InputScript::State::Done) ADD_FAILURE() << "script: " << script.error();
    return ended && script.state() == pf::InputScript::State::Done;
  }
  bool Click(const std::string& path) { return Play("[{\"click\": \"" + path + "\"}]"); }

  pf::Node* Find(const std::string& path) const { return world.FindNode(path); }
  // The node by path whether or not it is active (below an open form's root).
  pf::Node* FindAny(pf::UIFormLogic* form, const std::string& path) const {
    return form != nullptr ? form->node()->Find(path) : nullptr;
  }

  // Opens a form and steps until the UI component knows it by its serial id. Returns null both
  // when that does not happen within the limit and when the form's logic is not a T.
  template <typename T>
  T* OpenForm(const char* asset, const char* group, std::any data = {}) {
    const int id = ui->OpenUIForm(asset, group, std::move(data));
    if (!StepUntil([&] { return ui->GetUIForm(id) != nullptr; })) return nullptr;
    return dynamic_cast<T*>(ui->GetUIForm(id));
  }

  // Open dialog forms, newest first.
  std::vector<DialogUIForm*> Dialogs() const {
    std::vector<DialogUIForm*> out;
    // Looks in the "Tips" group alone and skips forms of other types; a dialog opened in another
    // group is not found.
    if (pf::UIGroup* tips = ui->GetUIGroup("Tips")) {
      for (pf::UIFormLogic* f : tips->GetAllUIForms()) {
        if (auto* d = dynamic_cast<DialogUIForm*>(f)) out.push_back(d);
      }
    }
    return out;
  }

  // Searches everything logged since construction, as nothing clears the list. A match may
  // therefore stem from an earlier phase of the test.
  bool LogsContain(const std::string& text) {
    std::lock_guard<std::mutex> lock(logLock);
    for (const auto& line : logs) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<int> Reports() const {
    std::vector<int> out;
    for (const auto& r : report->Pending()) out.push_back(static_cast<int>(r.Status));
    return out;
  }
};

}  // namespace hm::test
