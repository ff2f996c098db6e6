// The troop dispatch screen's least form, opened from the sample prefab by the tutorial dispatch.
#include <gtest/gtest.h>

#include "screens/map/TroopSendUIForm.h"
#include "ui/link/GUILink.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/UIHelperMap.h"
#include "worldmap/scene/tests/MapPhaseWorld.h"

namespace hm::test {
namespace {

TEST(TroopSendUIFormTest, TheScreenKeepsTheDispatchRecordWhileOpen) {
  EnteredWorld w;
  GUILink::RegisterType();
  TroopSendUIForm::RegisterType();
  static bool rooted = (pf::ContentStore::Shared().AddRoot("content"), true);
  (void)rooted;

  ASSERT_TRUE(UIHelperMap::OpenTutorialFightTroopSendUI(1, {4.5f, 4.5f}, 9, 0));
  ASSERT_TRUE(w.StepUntil([&] { return w.ui->HasUIForm(TroopSendUIForm::kAsset); }));
  auto* screen = dynamic_cast<TroopSendUIForm*>(w.ui->GetUIForm(TroopSendUIForm::kAsset));
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->node()->GetComponent<GUILink>(), nullptr);
  EXPECT_EQ(screen->GetUIGroup()->Name(), "Default");
  EXPECT_EQ(screen->OpenCount(), 1);
  const std::shared_ptr<TroopSendData> data = screen->Data();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_Tiled.Get(), w.game->ground->GetTiledByPos(4, 4));
  EXPECT_EQ(data->m_Operate, BuildingOperate::Capture);
  EXPECT_EQ(data->tutorialFightIndex, TutorialFightIndex::EmptyTiled);
  EXPECT_EQ(data->tutorialTroopArm, 0) << "no parameter row";
  EXPECT_EQ(data->tutorialDuration, 9);

  w.ui->CloseUIForm(screen);
  EXPECT_EQ(screen->Data(), nullptr);
  // The cell is held by handle: it reads null once the map has gone.
  w.game->DestroyGround();
  EXPECT_EQ(data->m_Tiled.Get(), nullptr);
}

}  // namespace
}  // namespace hm::test
