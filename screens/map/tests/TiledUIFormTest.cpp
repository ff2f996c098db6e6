// The cell panel's least form, opened by the world-map phase from the sample prefab.
#include <gtest/gtest.h>

#include "screens/map/TiledUIForm.h"
#include "ui/link/GUILink.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/tests/MapPhaseWorld.h"

namespace hm::test {
namespace {

TEST(TiledUIFormTest, ThePanelShowsTheHitCellAndATapOnAnotherRefreshesIt) {
  EnteredWorld w;
  GUILink::RegisterType();
  TiledUIForm::RegisterType();
  static bool rooted = (pf::ContentStore::Shared().AddRoot("content"), true);
  (void)rooted;
  pf::ContentStore::Shared().UnregisterMemory(TiledUIForm::kAsset);  // the sample prefab
  ProcedureGameMap::Hooks hooks = ProcedureGameMap::Get();
  hooks.RefreshTiledUIForm = [](pf::UIFormLogic& form) {
    if (auto* panel = dynamic_cast<TiledUIForm*>(&form)) panel->RefreshPanel();
  };
  ProcedureGameMap::Set(std::move(hooks));

  w.game->OpenTiledUIByPos(4, 4);
  ASSERT_TRUE(w.StepUntil([&] { return w.ui->HasUIForm(TiledUIForm::kAsset); }));
  auto* panel = dynamic_cast<TiledUIForm*>(w.ui->GetUIForm(TiledUIForm::kAsset));
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->node()->GetComponent<GUILink>(), nullptr);
  EXPECT_EQ(panel->Phase(), w.game);
  EXPECT_EQ(w.game->TiledUIFormId(), panel->SerialId());
  Tiled* first = w.game->ground->GetTiledByPos(4, 4);
  EXPECT_EQ(w.game->LastHitTiled.Get(), first);
  const int refreshes = panel->RefreshCount();

  // The shown cell again: nothing new; another cell: the open panel is refreshed.
  w.game->OpenTiledUIByPos(4, 4);
  EXPECT_EQ(panel->RefreshCount(), refreshes);
  w.game->OpenTiledUIByPos(8, 9);
  EXPECT_EQ(panel->RefreshCount(), refreshes + 1);
  EXPECT_EQ(w.game->LastHitTiled.Get(), w.game->ground->GetTiledByPos(8, 9));
  w.Frames(2);
  EXPECT_EQ(w.ui->GetAllLoadedUIForms().size(), 1u);

  // Closing forgets the shown cell.
  w.game->CloseTiledUI();
  EXPECT_EQ(w.game->LastHitTiled.Get(), nullptr);
}

}  // namespace
}  // namespace hm::test
