// The login screen of a client run, through the client's own start scene and wiring, against
// the scripted account and game peers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/ClientApp.h"
#include "app/StartScene.h"
#include "foundation/entry/GameEntry.h"
#include "link/account/AccountManager.h"
#include "link/screens/LoadingUIForm.h"
#include "link/screens/LoginUIForm.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/Image.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/SecureStore.h"
#include "platform/engine/Sprite.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIFormLogic.h"
#include "platform/testkit/AccountServicePeer.h"
#include "platform/testkit/GameServerPeer.h"
#include "services/sdk/SDKManager.h"
#include "ui/helper/UIHelper.h"
#include "ui/helper/UI_Controller.h"

namespace hm {
namespace {

namespace fs = std::filesystem;

// The login screen's server state icon is the art cache's sprite, and the loading form the
// run passes through answers UIHelper.IsLoading.
TEST(ClientLoginScreenTest, ServerStateIconIsTheLoginAtlasSpriteAndLoadingIsTheFormShown) {
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  // The process id keeps runs at the same time apart, and removing the folder first clears what an
  // earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("hexmarch-login-screen-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The roots are kept because the store is shared by the whole process; they are put back at the
  // end.
  const std::vector<fs::path> roots = pf::ContentStore::Shared().Roots();
  pf::ContentStore::Shared().SetRoots({"content"});
  // Secure storage and preferences are pointed at the temporary folder before the client starts,
  // so the remembered account below is written there.
  pf::SecureStore::Open(dir);
  pf::Prefs::Open(dir / "prefs.json");
  SDKManager::SetUseHalcyra(false);

  // The game peer has to be running first, because its port goes into the server entry of the
  // account peer's reply. That entry is what leads the client to the local game server.
  pf::GameServerPeer game;
  ASSERT_TRUE(game.Start());
  pf::AccountServicePeer account;
  ASSERT_TRUE(account.Start());
  account.SetAuthReply(account.AuthReply(pf::AccountServicePeer::Server(1, "127.0.0.1", game.Port(), "S1", 1, 3),
                                         pf::AccountServicePeer::Role(1, 7, "Lord", 5), nlohmann::ordered_json{{"k", 1}}));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before StartScene reads it. The account host is only known at run time and is spliced between
  // the two raw strings.
  std::ofstream(dir / "settings.json") << R"({"OnlineDB": false, "NeedLog": false, "NeedGM": false,
    "BuildMode": "Small", "Hosts": {"Account": ")"
                                       << account.BaseUrl() << R"("}})";
  {
    // The world has a scope of its own so that it is destroyed before the peers stop and the
    // folder it uses is removed.
    pf::World world;
    world.clock().UseSteppedSources();
    ASSERT_NE(StartScene::Build(world, StartScene::Options{dir, dir / "settings.json", {}}), nullptr);
    ClientOptions options;
    options.dataFolder = dir;
    ClientApp::WireServices(options);
    // A remembered account authenticates as the login screen opens.
    AccountManager::Instance()->LoginSucceed("demo", "demo-pass-1");

    // Like a frame loop with a time limit: the condition is tested after each step, and 30 seconds
    // without success give false.
    auto stepUntil = [&](const std::function<bool()>& done) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < end) {
        world.Step(0.02f);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return false;
    };
    pf::Node* icon = nullptr;
    // The form may not be open yet and its enter node may still be hidden, so each stage is tested
    // and the wait goes on. The icon is looked up only once the node is visible, and may then
    // still be null, which the assertion after the wait catches.
    ASSERT_TRUE(stepUntil([&] {
      pf::UIComponent* ui = GameEntry::UI();
      pf::UIFormLogic* form = ui != nullptr ? ui->GetUIForm(LoginUIForm::kAsset) : nullptr;
      pf::Node* enter = form != nullptr ? form->node()->Find("Login/Node_Enter") : nullptr;
      if (enter == nullptr || !enter->activeInHierarchy()) return false;
      icon = form->node()->Find("Login/Node_Enter/serverstate");
      return true;
    }));
    ASSERT_NE(icon, nullptr);
    UI_Controller* art = UI_Controller::Instance();
    ASSERT_NE(art, nullptr);
    const std::shared_ptr<pf::Sprite> sprite = art->GetSprite("Login", "pic_server_00");
    ASSERT_NE(sprite, nullptr);
    // This compares the sprite object itself, so an equal picture loaded a second time would not
    // pass.
    EXPECT_EQ(icon->GetComponent<pf::Image>()->sprite(), sprite);

    // The loading form, once there, answers IsLoading by being shown.
    EXPECT_FALSE(UIHelper::IsLoading()) << "no loading form";
    std::unique_ptr<pf::Node> prefab = pf::PrefabLoader::Load("Assets/GameMain/UI/Prefabs/LoadingUIForm.prefab");
    ASSERT_NE(prefab, nullptr);
    auto* loading = pf::Instantiate(*prefab)->GetComponent<LoadingUIForm>();
    ASSERT_NE(loading, nullptr);
    // The new form gets one frame before it is hidden and shown.
    world.Step(0.02f);
    loading->Hide();
    // The form exists but is hidden, which shows that being present is not enough for IsLoading.
    EXPECT_FALSE(UIHelper::IsLoading());
    loading->Show();
    EXPECT_TRUE(UIHelper::IsLoading());

    ClientApp::UnwireServices();
    // The form was left shown, so the answer can turn false only because the hook is gone.
    EXPECT_FALSE(UIHelper::IsLoading()) << "the hook is unset";
    AccountManager::Instance()->Reset();
    AccountManager::Instance()->Dispose();
    if (pf::ProcedureComponent* procedure = GameEntry::Procedure()) procedure->Shutdown();
  }
  account.Stop();
  game.Stop();
  // The SDK switch, preferences, content roots and main thread are process-wide, so they are reset
  // for whatever test runs next. The folder goes last, once nothing here needs it.
  SDKManager::SetUseHalcyra(true);
  pf::Prefs::DeleteAll();
  pf::ContentStore::Shared().SetRoots(roots);
  pf::MainThread::Clear();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hm
