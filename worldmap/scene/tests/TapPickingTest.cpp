// Tap picking of the world-map phase: holds and drags, the centre rule, troop hits and the cell
// panel, on the phase with the client's hooks and a generated map.
#include <gtest/gtest.h>

#include "link/player/MainPlayer.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Input.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledsData.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/tests/MapPhaseWorld.h"

namespace hm::test {
namespace {

constexpr pf::Vec3 kSpot{60, 0, 50};

// An entered map phase with one tappable cell, [5, 5], placed at kSpot. Tests add troops or change
// the view, send a touch, then read the phase's hit fields and the recorded selections.
struct TapWorld : EnteredWorld {
  Tiled* cell = nullptr;
  pf::Vec2 screen{};
  std::vector<std::pair<pf::Node*, ProcedureGameMap::TroopHit>> troops;

  TapWorld() {
    MainPlayer::OnLogin(nlohmann::ordered_json{{"id", 77}, {"age", 20}, {"city_pos", {1, 1}}});
    cell = game->ground->GetTiledByPos(5, 5);
    CellObject(cell, kSpot);
    const pf::Vec3 s = main->WorldToScreenPoint(kSpot);
    screen = {s.x, s.y};
    // The installed hooks are taken over and only TroopOfHit is replaced, so the rest keep
    // working. The new hook reads the troops list at the time of the hit, which is why troops
    // added after construction are found.
    ProcedureGameMap::Hooks hooks = ProcedureGameMap::Get();
    hooks.TroopOfHit = [this](pf::Node& hit) -> std::optional<ProcedureGameMap::TroopHit> {
      for (const auto& [node, troop] : troops) {
        if (node == &hit) return troop;
      }
      return std::nullopt;
    };
    ProcedureGameMap::Set(std::move(hooks));
    Frames(2);
  }

  // The cell's view object: a "Ground"-tagged holder with the cell data over a collider.
  pf::Node* CellObject(Tiled* c, pf::Vec3 at) {
    pf::Node* holder = pf::Node::Create("cell");
    holder->SetTag("Ground");
    holder->AddComponent<TiledsData>()->pos = c->pos;
    // The collider sits on a child while the tag and cell data are on the parent, so picking has
    // to get from the object it hit to its holder.
    pf::Node* body = pf::Node::Create("body", holder);
    body->transform()->SetPosition(at);
    body->AddComponent<pf::BoxCollider>()->size = {4, 1, 4};
    return holder;
  }
  // A troop on the "Player" layer above the spot.
  void Troop(int64_t guid, int status, bool isMove) {
    pf::Node* node = pf::Node::Create("troop");
    node->SetLayer(8);
    // Same x and z as the cell but one unit higher, so a touch on the spot has both a troop and a
    // cell under it.
    node->transform()->SetPosition(kSpot + pf::Vec3{0, 1, 0});
    node->AddComponent<pf::BoxCollider>()->size = {2, 2, 2};
    troops.push_back({node, {guid, status, isMove, node}});
  }
  // Near view: the view distance within 1 of minView.
  void Near(bool near) {
    // minView is fixed first because near view is judged against it.
    camera->m_kMainCameraData->minView = -30;
    camera->SetCameraLocalPositionZ(near ? -25.0f : -45.0f, false, false, 0);
  }

  // One touch held for `frames` frames, moved to `end` (offset) on its last frame.
  void Touch(int frames, pf::Vec2 offset = {}) {
    // The scene moves the camera (start-up placement, zoom): aim at the spot as it is seen now.
    const pf::Vec3 s = main->WorldToScreenPoint(kSpot);
    screen = {s.x, s.y};
    pf::Input::BeginTouch(0, screen);
    Frames(1);
    // One frame has already run, so 3 frames means that one plus two here. The offset is applied
    // only at release, so the touch is still until its end.
    for (int i = 1; i < frames; ++i) Frames(1);
    pf::Input::EndTouch(0, screen + offset);
    Frames(2);
  }
  int Pops() const { return Count(lua, "UIManager:GetInstance():Pop(UILayers.SYSTEM)"); }
  // A form opens over several frames, so one that is still loading counts as opening too.
  bool PanelOpening() const {
    return ui->HasUIForm(ProcedureGame::TiledUIFormAsset) || ui->IsLoadingUIForm(ProcedureGame::TiledUIFormAsset);
  }
};

TEST(TapPickingTest, AShortStillTouchIsATapAndALongOrMovedOneIsNot) {
  struct Case {
    const char* name;
    int frames;  // of 0.05 s
    pf::Vec2 offset;
    bool tap;
  };
  // The first two cases put the time limit between 0.15 s and 0.25 s. The third is short enough to
  // be a tap, so only its 2 px of movement can rule it out.
  const Case cases[] = {
      {"0.15 s, 1 px", 3, {1, 0}, true},
      {"0.25 s", 5, {}, false},
      {"0.1 s, 2 px", 2, {2, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TapWorld w;
    w.Touch(c.frames, c.offset);
    if (c.tap) {
      EXPECT_EQ(w.selectedTiles, std::vector<int>{w.cell->id});
      EXPECT_EQ(w.game->HitTiledTrue.Get(), w.cell);
      EXPECT_TRUE(w.PanelOpening());  // far view
    } else {
      EXPECT_TRUE(w.selectedTiles.empty());
      EXPECT_FALSE(w.PanelOpening());
      // A rejected touch must also reset its start time, so that nothing of it carries over to the
      // next one.
      EXPECT_EQ(w.game->mouseDownStartTime, 0.0f);
    }
  }
}

TEST(TapPickingTest, AHoldClosesTheExclusiveTipsEveryFrameUnlessTheTroopPopUpIsOpen) {
  for (bool popUp : {false, true}) {
    SCOPED_TRACE(popUp);
    TapWorld w;
    const char* open = popUp ? ProcedureGame::TroopUIFormAsset : ProcedureGame::TiledUIFormAsset;
    w.ui->OpenUIForm(open, "ExclusiveTips");
    ASSERT_TRUE(w.StepUntil([&] { return w.ui->HasUIForm(open); }));
    w.game->IsSingleTroopSelect = true;
    pf::Input::BeginTouch(0, w.screen);
    w.Frames(8);  // 0.4 s
    // The count is taken in the middle of the hold; exactly one more pop after one more frame then
    // proves the rate. The 8 frames give only a lower bound of 2, because the first ones pass
    // before the touch counts as a hold.
    const int pops = w.Pops();
    w.Frames(1);
    if (popUp) {
      EXPECT_EQ(w.Pops(), 0);
      EXPECT_TRUE(w.ui->HasUIForm(open));
      EXPECT_TRUE(w.game->IsSingleTroopSelect);
    } else {
      EXPECT_GE(pops, 2);
      EXPECT_EQ(w.Pops(), pops + 1);  // every frame of the hold
      EXPECT_FALSE(w.ui->HasUIForm(open));
      EXPECT_FALSE(w.game->IsSingleTroopSelect);
      EXPECT_EQ(w.game->mousedowntime, 0.0f);
    }
    // Releasing after the long hold must not be taken for a tap, with or without the pop-up.
    pf::Input::EndTouch(0, w.screen);
    w.Frames(2);
    EXPECT_TRUE(w.selectedTiles.empty());
  }
}

TEST(TapPickingTest, TheOwnTypeTwoBuildingKeepsTheTappedCellOnlyAtNearView) {
  for (bool near : {true, false}) {
    SCOPED_TRACE(near);
    TapWorld w;
    Tiled* centre = w.game->ground->GetTiledByPos(6, 5);
    // Both cells carry the same building, centred on [6, 5] and owned by 77, the player id logged
    // in by TapWorld.
    for (Tiled* c : {w.cell, centre}) {
      c->building.tid = 2;
      c->building.owner = 77;
      c->building.center = {6, 5};
    }
    w.Near(near);
    w.Touch(2);
    // HitTiledTrue stays on the cell that was touched, while HitTiled moves to the building's
    // centre in far view. The selection and the effect below follow HitTiled.
    EXPECT_EQ(w.game->HitTiledTrue.Get(), w.cell);
    EXPECT_EQ(w.game->HitTiled.Get(), near ? w.cell : centre);
    EXPECT_EQ(w.PanelOpening(), !near);
    EXPECT_EQ(w.selectedTiles, std::vector<int>{w.game->HitTiled->id});
    ASSERT_FALSE(w.selectEffects.empty());
    EXPECT_EQ(w.selectEffects.back(), w.game->HitTiled.Get());
  }
}

TEST(TapPickingTest, AMovingTroopHitSelectsTheCellWhenStoppedAndOpensThePopUpOtherwise) {
  // Both troops are flagged as moving; only the status differs, with 2 being the stopped one.
  for (int status : {2, 1}) {
    SCOPED_TRACE(status);
    TapWorld w;
    w.Troop(9001, status, true);
    w.Touch(2);
    if (status == 2) {
      EXPECT_EQ(w.game->HitTiled.Get(), w.cell);
      // The cell becomes the hit cell and gets the select effect, but no cell selection is
      // reported.
      EXPECT_TRUE(w.selectedTiles.empty());
      ASSERT_FALSE(w.selectEffects.empty());
      EXPECT_EQ(w.selectEffects.back(), w.cell);
    } else {
      ASSERT_TRUE(w.StepUntil([&] { return w.ui->HasUIForm(ProcedureGame::TroopUIFormAsset); }));
      auto* popUp = dynamic_cast<PlainForm*>(w.ui->GetUIForm(ProcedureGame::TroopUIFormAsset));
      ASSERT_NE(popUp, nullptr);
      const auto* data = std::any_cast<std::vector<int64_t>>(&popUp->openData);
      ASSERT_NE(data, nullptr);
      // The second value is 2 although this troop's status is 1, so it is not the status being
      // passed on.
      EXPECT_EQ(*data, (std::vector<int64_t>{9001, 2}));
      // Order matters here: -1 is reported before the id of the tapped troop.
      EXPECT_EQ(w.selectedTroops, (std::vector<int64_t>{-1, 9001}));
      EXPECT_TRUE(w.selectedTiles.empty());
    }
  }
}

TEST(TapPickingTest, ATroopThatStandsStillCountsAsNoTroop) {
  TapWorld w;
  // Status 1 opened the pop-up in the test above; here only the moving flag is false, so that flag
  // alone makes the tap fall through to the cell.
  w.Troop(9001, 1, false);
  w.Touch(2);
  EXPECT_EQ(w.selectedTiles, std::vector<int>{w.cell->id});
  EXPECT_FALSE(w.ui->IsLoadingUIForm(ProcedureGame::TroopUIFormAsset));
}

TEST(TapPickingTest, TappingTheShownCellPlaysTheTapSoundAndOpensNothing) {
  TapWorld w;
  // The second login moves the player's city to [5, 5], the tapped cell, and LastHitTiled makes
  // that cell count as already shown. Earlier sounds are cleared so that the last play belongs to
  // this tap.
  MainPlayer::OnLogin(nlohmann::ordered_json{{"id", 77}, {"age", 20}, {"city_pos", {5, 5}}});
  w.game->LastHitTiled = w.cell;
  w.sound->ClearPlays();
  w.Touch(2);
  ASSERT_FALSE(w.sound->Plays().empty());
  EXPECT_EQ(w.sound->Plays().back().SoundAssetName, GameDef::ClickMainCitySound);
  EXPECT_EQ(w.sound->Plays().back().SoundGroupName, "SFX");
  EXPECT_FALSE(w.PanelOpening());
}

TEST(TapPickingTest, AHitWithoutCellDataOrInsideTheCastleSelectsNothing) {
  for (bool castle : {false, true}) {
    SCOPED_TRACE(castle);
    TapWorld w;
    if (castle) {
      w.camera->EnterCastleVolume();
      ASSERT_TRUE(w.camera->MBIsInCastle());
    } else {
      // Only the data components are destroyed, at once; the colliders stay, so the touch still
      // hits something but finds no cell behind it.
      for (TiledsData* d : pf::World::Current()->FindObjectsOfType<TiledsData>()) pf::DestroyImmediate(d);
    }
    w.Touch(2);
    EXPECT_TRUE(w.selectedTiles.empty());
    EXPECT_EQ(w.game->HitTiled.Get(), nullptr);
    EXPECT_FALSE(w.PanelOpening());
  }
}

TEST(TapPickingTest, OpenTiledUIByPosSelectsTheCellAndOpensItsPanel) {
  TapWorld w;
  // No touch is sent: the call must set the hit cell, report the selection and start the panel by
  // itself.
  w.game->OpenTiledUIByPos(7, 8);
  Tiled* target = w.game->ground->GetTiledByPos(7, 8);
  EXPECT_EQ(w.game->HitTiledTrue.Get(), target);
  EXPECT_TRUE(w.PanelOpening());
  ASSERT_TRUE(w.StepUntil([&] { return w.ui->HasUIForm(ProcedureGame::TiledUIFormAsset); }));
  EXPECT_EQ(w.game->TiledUIFormId(), w.ui->GetUIForm(ProcedureGame::TiledUIFormAsset)->SerialId());
  EXPECT_EQ(w.selectedTiles, std::vector<int>{target->id});
  w.game->CloseTiledUI();
  // No frame runs in between, so closing has to take effect within the call.
  EXPECT_FALSE(w.ui->HasUIForm(ProcedureGame::TiledUIFormAsset));
}

}  // namespace
}  // namespace hm::test
