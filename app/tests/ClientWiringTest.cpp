// The client's start-up wiring: the hook tables of the lower layers reach the services of the
// start scene, and are empty again once unwired.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/ClientApp.h"
#include "app/tests/StartSceneFixture.h"
#include "foundation/config/BuildingsConfig.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/NoviceBuffConfig.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameStatusArgs.h"
#include "foundation/time/TimeComponent.h"
#include "link/account/AccountManager.h"
#include "link/account/AccountServices.h"
#include "link/player/PlayerServices.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/HookTables.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/testkit/LogCapture.h"
#include "services/report/GameReportComponent.h"
#include "link/procedure/ProcedureServices.h"
#include "ui/helper/UIHelper.h"
#include "ui/helper/UI_Controller.h"
#include "worldmap/model/MapServices.h"

namespace hm {
namespace {

using ClientWiringTest = test::StartSceneFixture;

TEST_F(ClientWiringTest, HooksReachTheStartSceneServicesUntilUnwired) {
  ASSERT_TRUE(Boot({"NeedGM=false", "NeedLog=false", "BuildMode=LocalFull"}));
  AccountManager::Instance()->Reset();
  pf::LogCapture log;

  // The event and time services the account and player layers use are the scene's.
  pf::EventBus* events = GameEntry::Event();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(AccountServices::Bus(), events);
  EXPECT_EQ(PlayerServices::Bus(), events);
  TimeComponent* time = GameEntry::TimeComp();
  ASSERT_NE(time, nullptr);
  time->SetServerMillisecondsTime(1'700'000'123'000);
  time->SetJoinServerTime(1'600'000'000);
  EXPECT_EQ(PlayerServices::ServerSeconds(), time->GetServerUnix());
  EXPECT_EQ(AccountServices::ServerSeconds(), time->GetServerUnix());
  EXPECT_EQ(PlayerServices::JoinServerTime(), 1'600'000'000);

  // A milestone reported on the account's bus reaches the analytics service at once.
  GameReportComponent* report = GameEntry::EventReportComp();
  ASSERT_NE(report, nullptr);
  const size_t before = report->Pending().size();
  GameStatusArgs::Report(AccountServices::Bus(), nullptr, GameStatus::CONNECT_GS_DONE);
  ASSERT_EQ(report->Pending().size(), before + 1);
  EXPECT_EQ(report->Pending().back().Status, GameStatus::CONNECT_GS_DONE);

  // The maintenance popup asks the account for its notice: without an auth reply there is no
  // notice address.
  UIHelper::OpenNotifyUI(1'700'000'999);
  EXPECT_EQ(log.Count("公告地址为空"), 1u);

  // The launch phase's hook refills the UI art cache through the scene's resource queue.
  const std::vector<std::filesystem::path> roots = pf::ContentStore::Shared().Roots();
  pf::ContentStore::Shared().SetRoots({"content"});
  ASSERT_TRUE(ProcedureServices::Get().UIControllerInit);
  ProcedureServices::Get().UIControllerInit();
  UI_Controller* art = UI_Controller::Instance();
  ASSERT_NE(art, nullptr);
  for (int i = 0; i < 200 && art->AtlasMap().size() < UI_Controller::m_altlasdic.size(); ++i) world->Step(0.02f);
  pf::ContentStore::Shared().SetRoots(roots);
  EXPECT_EQ(art->AtlasMap().size(), UI_Controller::m_altlasdic.size());
  EXPECT_NE(art->GetSprite("Login", "pic_server_00"), nullptr);

  // The world-map phase's hooks: the scene, the map, the camera rig, picking, the cell panel
  // and the teardown back to login.
  std::set<std::string> set;
  for (const pf::HookTables::Hook& hook : pf::HookTables::List()) {
    if (hook.set) set.insert(hook.name);
  }
  for (const char* name :
       {"ProcedureServices.GameSceneInit", "ProcedureServices.GameSceneUpdate",
        "ProcedureServices.GameSceneClearAllTroopEntity", "ProcedureServices.GameSceneDispose",
        "ProcedureServices.MapFromFiles", "ProcedureServices.MapFromScene", "ProcedureServices.CameraInit",
        "ProcedureServices.CameraUnInit", "ProcedureServices.CameraResetAfterLogin", "ProcedureServices.MapUpdate",
        "ProcedureServices.OpenTiledUI", "ProcedureServices.OpenTiledUIByPos", "ProcedureGameMap.RefreshTiledUIForm",
        "UT_Helper.Teardown.BackToLogin"}) {
    EXPECT_TRUE(set.count(name)) << name;
  }
  // Without a GroundData in the loaded scenes there is no scene map.
  EXPECT_EQ(ProcedureServices::Get().MapFromScene(), nullptr);

  ClientApp::UnwireServices();
  EXPECT_FALSE(ProcedureServices::Get().UIControllerInit);
  EXPECT_FALSE(ProcedureServices::Get().MapFromFiles);
  EXPECT_EQ(AccountServices::Bus(), nullptr);
  EXPECT_EQ(PlayerServices::Bus(), nullptr);
  EXPECT_EQ(PlayerServices::ServerSeconds(), 0);
  UIHelper::OpenNotifyUI(1'700'000'999);
  EXPECT_EQ(log.Count("公告地址为空"), 1u);

  AccountManager::Instance()->Dispose();
  GameEntry::Procedure()->Shutdown();
}


// The row hooks read the tables under the names the configuration stores them by: the map's
// "tiles", the player's "buildings" and "novice_buffs".
TEST_F(ClientWiringTest, RowHooksReadTheSampleTables) {
  pf::ContentStore::Shared().SetRoots({"content"});
  ASSERT_TRUE(Boot({"NeedGM=false", "NeedLog=false", "BuildMode=LocalFull", "OnlineDB=false"}));
  GameConfigComponent* tables = GameEntry::GameCfg();
  ASSERT_NE(tables, nullptr);
  tables->LoadConfigs();
  for (int i = 0; i < 500 && !tables->IsInit(); ++i) world->Step(0.02f);
  ASSERT_TRUE(tables->IsInit());

  const TilesConfig* city = MapServices::Tiles(901);
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->type, 3);
  EXPECT_EQ(MapServices::Tiles(999999), nullptr);
  const BuildingsConfig* building = PlayerServices::Building(4001);
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(building->name, "building_name_4001");
  const NoviceBuffConfig* buff = PlayerServices::NoviceBuff(1);
  ASSERT_NE(buff, nullptr);
  EXPECT_EQ(buff->name, "novice_protect");

  ClientApp::UnwireServices();
  EXPECT_EQ(MapServices::Tiles(901), nullptr);
  GameEntry::Procedure()->Shutdown();
}

}  // namespace
}  // namespace hm
