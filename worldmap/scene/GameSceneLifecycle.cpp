// GameScene: start-up, the per-frame step, teardown, menus and the Lua forwarding.
#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/time/Timer.h"
#include "foundation/time/TimerComponent.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/player/MainPlayer.h"
#include "link/player/WorldMapHooks.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureHelper.h"
#include "platform/core/Log.h"
#include "platform/engine/Screen.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/ShowEntitySuccessEventArgs.h"
#include "platform/framework/UIComponent.h"
#include "platform/lua/LuaLiteral.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "ui/lua/LuaHost.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

// The limit is inclusive: Init compares with <=, so a player of 17 gets the notice and one of 18
// does not.
constexpr int kAgeNoticeAge = 17;
constexpr int kAgeNoticeDialogType = 8;

}  // namespace

// --- Lua and events ---------------------------------------------------------------------------

void GameScene::RunLua(const std::string& code) { LuaHost::DoStringFirst(code, "chunkName"); }

// Only builds the call text; RunLua executes it. Arguments are pasted in as they are, joined by
// commas, so each must already be a valid Lua literal, which is why callers go through
// pf::LuaLiteral. With "SetMouseMove" and the arguments 1, 2, 3, 4 the result is
// GameScene:GetInstance():SetMouseMove(1,2,3,4); an empty list gives a bare pair of brackets.
std::string GameScene::LuaCall(std::string_view method, std::initializer_list<std::string> args) {
  std::string code = pf::Cat("GameScene:GetInstance():", method, "(");
  bool first = true;
  for (const std::string& a : args) {
    if (!first) code += ',';
    code += a;
    first = false;
  }
  code += ')';
  return code;
}

// Takes over the event. Without an event service nothing else would receive it, so it goes back to
// the reference pool here. Callers must not use the pointer after the call in either case.
void GameScene::FireEvent(pf::BaseEventArgs* e, bool now) {
  pf::EventComponent* events = GameEntry::Event();
  if (events == nullptr) {
    pf::ReferencePool::Release(e);
    return;
  }
  if (now) {
    events->FireNow(nullptr, e);
  } else {
    events->Fire(nullptr, e);
  }
}

// --- start-up -----------------------------------------------------------------------------------

pf::Vec3 GameScene::halfScreenPos() {
  // A function-local static is worked out on the first call and kept, so a later change of the
  // screen size does not alter the value returned.
  static const pf::Vec3 centre(static_cast<float>(pf::Screen::width() / 2), static_cast<float>(pf::Screen::height() / 2),
                               0.0f);
  return centre;
}

void GameScene::Init(ProcedureGame& procedureGame, std::weak_ptr<Ground> map) {
  game = &procedureGame;
  ground = std::move(map);
  // Dispose does its full teardown only when this flag is set, so it is raised before the first
  // step that has to be undone.
  m_bInit = true;
  FindSceneObjects();
  Subscribe();

  // The hooks look the scene up through Instance() at each call instead of capturing this, and
  // they stay installed until Dispose replaces them.
  WorldMapHooks::Hooks player;
  player.OnAddGrid = [](void* sender, AddGridArgsKey& e) { GameScene::Instance()->OnAddGrid(sender, e); };
  player.GetRegionUnit = [](int regionId) { return GameScene::Instance()->GetRegionUnit(regionId); };
  player.GetAreaTileds = [](const std::array<int32_t, 2>& pos, int radius) {
    std::vector<TiledRecord*> out;
    const std::shared_ptr<Ground> map = GameScene::Instance()->GetGround();
    if (map == nullptr) return out;
    // A vector of Tiled pointers does not convert to a vector of TiledRecord pointers, so the
    // pointers are converted one by one. The cells themselves are not copied.
    for (Tiled* cell : map->GetAreaTileds(pos, radius)) out.push_back(cell);
    return out;
  };
  WorldMapHooks::Set(std::move(player));

  const std::shared_ptr<Ground> current = GetGround();
  if (current) {
    // Every region of the city range gets an entry with the value 0, which also resets a count
    // left from before.
    for (int region : current->GetAllCityRange()) regionUnit[region] = 0;
  }

  const MainPlayer* me = MainPlayer::Instance();
  // Guards both later reads of city_pos, here and at the camera placement: the player must exist,
  // the position must be set and it must hold a column and a row.
  const bool hasCity = me != nullptr && me->city_pos && me->city_pos->size() >= 2;
  if (!hasCity) {
    pf::Log::Warning("[GameScene.Init] No player or no city_pos; the view is not placed on the city.");
  } else {
    ResetCenterTiled((*me->city_pos)[0], (*me->city_pos)[1]);
  }
  upDateRegionArea();

  // ShowMenuUI appends to this list, so old ids are removed first; otherwise HideMenuUI would
  // later go through them as well.
  m_kMenuUIIDList.clear();
  ShowMenuUI();

  // The map turns the cell into a world position, so this needs the ground as well as the city.
  if (hasCity && current) SetCameraDefaultPos(current->GetWorldPosByTiledPos({(*me->city_pos)[0], (*me->city_pos)[1]}));

  const pf::BaseComponent* base = GameEntry::Base();
  pf::UIComponent* ui = GameEntry::UI();
  // The form receives a weak pointer, so an open debug form does not keep the scene alive after
  // Dispose.
  if (base != nullptr && base->NeedGM() && ui != nullptr)
    ui->OpenUIForm(kGMAsset, "Debug", std::weak_ptr<GameScene>(Instance()));

  LoadDisplayLimit();
  RunLua(LuaCall("Init", {}));

  // ShowAgeNotice sets popnotice, so an Init that finds it already set skips the dialog.
  if (!popnotice && me != nullptr && me->age <= kAgeNoticeAge) ShowAgeNotice();

  // Has to come after the camera placement above, because it takes the region from the cell under
  // the screen centre.
  cheackRegion();
  FireEvent(InitMarkArgs::Create(), false);
  FireEvent(InitOccupiedRewardHudArgs::Create(), false);
}

void GameScene::Subscribe() {
  // Earlier entries are dropped before new ones are added, so a second run does not stack a second
  // set of handlers on the first. This also happens when there is no event service, which leaves
  // the scene with no subscriptions.
  m_kSubscriptions.clear();
  m_kMsgPush.Reset();
  pf::EventComponent* events = GameEntry::Event();
  if (events == nullptr) {
    pf::Log::Warning("[GameScene.Init] No event service; nothing is subscribed.");
    return;
  }
  using Handler = void (GameScene::*)(void*, pf::BaseEventArgs&);
  auto on = [this, events](int id, Handler handler) {
    // All these handlers share the owner this. The event id, cast to a pointer, gives each one a
    // distinct third argument; it serves as a plain value and is not dereferenced here. The lambda
    // captures this, so the subscriptions must be gone before the scene is destroyed.
    m_kSubscriptions.emplace_back(*events, id,
                                  pf::EventHandler(this, [this, handler](void* s, pf::BaseEventArgs& e) { (this->*handler)(s, e); },
                                                   reinterpret_cast<const void*>(static_cast<intptr_t>(id))));
  };
  auto tag = [](EventTag t) { return static_cast<int>(t); };
  on(UpDateServerView::EventId, &GameScene::OnUpDateServerView);
  on(CameraDistanceArgs::EventId, &GameScene::OnCameraDistance);
  on(ScreenClick::EventId, &GameScene::OnScreenClick);
  on(AddGridArgsKey::EventId, &GameScene::OnAddGrid);
  on(tag(EventTag::region_units), &GameScene::OnRegionUnits);
  on(tag(EventTag::citys), &GameScene::OnCityInfo);
  on(tag(EventTag::view_leave), &GameScene::OnViewLeave);
  on(tag(EventTag::units), &GameScene::OnUnits);
  on(tag(EventTag::tower_battle), &GameScene::OnTowerBattle);
  on(tag(EventTag::dynamic_units), &GameScene::OnDynamicUnits);
  on(tag(EventTag::dynamic_unit_changed), &GameScene::OnDynamicUnitChanged);
  on(tag(EventTag::move_city_done), &GameScene::OnMoveCityDnoe);
  on(tag(EventTag::kickout), &GameScene::OnKickOut);
  on(tag(EventTag::battle), &GameScene::OnBattle);
  on(tag(EventTag::kill_monster), &GameScene::OnKillMonster);
  on(tag(EventTag::monster_leave), &GameScene::OnMonsterLeave);
  on(tag(EventTag::troop_hero_on_formation), &GameScene::OnTroopHeroOnFormation);
  on(tag(EventTag::troop_hero_off_formation), &GameScene::OnTroopHeroOffFormation);
  on(tag(EventTag::troop_hero_switch_hero), &GameScene::OnTroopHeroSwitchHeroFormation);
  on(tag(EventTag::troop_hero_add_hero_hp), &GameScene::OnTroopHeroAddHpFormation);
  on(tag(EventTag::title_levelup), &GameScene::OnTitleLevelUp);
  on(tag(EventTag::building_changed), &GameScene::OnUpdateBuilding);
  on(pf::ShowEntitySuccessEventArgs::EventId, &GameScene::OnEntityShowSuccess);
  on(DrawTroopPath::EventId, &GameScene::OnDrawTroopPath);
  on(SelectMapTroop::EventId, &GameScene::OnSelectMapTroop);
  on(SelectMapMulTroop::EventId, &GameScene::OnSelectMapMulTroop);
  on(tag(EventTag::fixed_units), &GameScene::OnFixedUnits);
  on(tag(EventTag::fixed_unit_changed), &GameScene::OnFixedUnitChanged);
  on(BuildDone::EventId, &GameScene::OnBuildDone);
  // Kept outside the list so that UnsMessage can drop this one subscription while the others stay
  // active.
  m_kMsgPush = pf::EventSubscription(
      *events, tag(EventTag::msg_push),
      pf::EventHandler(this, [this](void* s, pf::BaseEventArgs& e) { OnReceiveMsg(s, e); }, &m_kMsgPush));
}

void GameScene::SetCameraDefaultPos(pf::Vec3 position) {
  CameraController* camera = CameraController::Instance();
  // Without a camera controller the view stays where it is and Init carries on.
  if (camera == nullptr) return;
  camera->ResetRayTime();
  camera->MoveToTarget(position, 0, 0, nullptr, true);
  camera->SetCameraLocalPositionZ(0, true, true, 0);
}

void GameScene::ShowAgeNotice() {
  // Set before the Lua host and state are looked up, so the notice counts as given even if one of
  // them is missing.
  popnotice = true;
  LuaHost* lua = GameEntry::LuaComp();
  pf::LuaState* state = LuaHost::GetLuaState();
  if (lua == nullptr || state == nullptr) return;
  const pf::LuaTable helper = state->GetGlobal("UIHelper").AsTable();
  lua->CallLuaFunction(helper, "Dialog",
                       {pf::LuaValue(kAgeNoticeDialogType), pf::LuaValue(lua->GetCurLanguageTxt("reconnect_title_notice")),
                        pf::LuaValue(lua->GetCurLanguageTxt("CADPA_intru"))});
}

// --- per frame ------------------------------------------------------------------------------------

void GameScene::Update() {
  // These three steps run in every frame, even without a camera; everything after the null check
  // depends on the camera.
  UpdateDayNight();
  CheckBattleResult();
  upDateRangeOutline();
  CameraController* camera = CameraController::Instance();
  if (camera == nullptr) return;
  if (const float pinch = camera->MouseCenter(); pinch != 0) {
    const pf::Vec3 scroll = CameraController::GetScrollPos();
    RunLua(LuaCall(
        "SetScrollValue", {pf::LuaLiteral::Number(pinch), pf::LuaLiteral::Number(scroll.x), pf::LuaLiteral::Number(scroll.y)}));
    // A zoom can put another cell under the screen centre, so the region is checked again. When a
    // frame has both a pinch and a move, the check runs twice, and the second run stops early if
    // the region is still the same.
    cheackRegion();
  }
  if (const pf::Vec3 move = camera->MovePos(); move.magnitude() > 0) {
    const std::array<int, 2> cell = camera->Camera2GroundTile();
    RunLua(LuaCall("SetMouseMove", {pf::LuaLiteral::Number(move.x), pf::LuaLiteral::Number(move.y),
                                                          pf::LuaLiteral::Integer(cell[0]), pf::LuaLiteral::Integer(cell[1])}));
    cheackRegion();
  }
}

// Finds the region under the screen centre by projecting that point onto the map and converting it
// to a cell. Nothing happens while the point lies off the map or the region equals lastRegion, so
// calling it often is cheap in events.
void GameScene::cheackRegion() {
  const std::shared_ptr<Ground> map = GetGround();
  CameraController* camera = CameraController::Instance();
  if (!map || camera == nullptr) return;
  const pf::Vec3 p = camera->ScreenToMapPoint(halfScreenPos());
  // The map lies in the x/z plane: x gives the column and z the row, each with its own cell size.
  const int column = Ground::CeilCell(p.x, Ground::CeilSize[0]);
  const int row = Ground::CeilCell(p.z, Ground::CeilSize[1]);
  if (!map->Contains(column, row)) return;
  const Tiled* cell = map->GetTiledByPos(column, row);
  if (cell == nullptr || cell->i32Region == lastRegion) return;
  lastRegion = cell->i32Region;
  // lastRegion has already been updated at this point, whatever the view distance. A region
  // entered while the step is not 0 is therefore remembered without an event, and going back to
  // step 0 inside that region does not fire one either.
  if (GetStepLess(camera->ViewDistance(), "mapground") == 0) FireEvent(ScreenTileChangeArgs::Create(lastRegion), false);
}

// --- teardown ---------------------------------------------------------------------------------------

void GameScene::Dispose() {
  // Dropping the singleton may release the last other reference to this object, so the local
  // pointer keeps it alive until the method returns.
  const std::shared_ptr<GameScene> keep = Instance();
  Singleton<GameScene>::Dispose();
  // The singleton is dropped even if Init never ran, but the rest only undoes what Init set up. A
  // second call also ends here.
  if (!m_bInit) return;
  m_bInit = false;
  RunLua(LuaCall("Dispose", {}));
  FireEvent(NetworkSendEventArgs::Create("no_see"), false);
  m_kSubscriptions.clear();
  m_kMsgPush.Reset();
  // The hooks from Init reach the scene through Instance(), so they are replaced by an empty set
  // now that the singleton has been disposed.
  WorldMapHooks::Set({});
  game = nullptr;
  ground.reset();
  if (timer) {
    // The timer service may already be gone; the handle is cleared either way.
    if (TimerComponent* timers = GameEntry::Timer()) timers->Cancel(timer);
    timer.reset();
  }
  expictunit.clear();
  ProcedureHelper::Instance().HideAllEntity();
}

// --- menus and forwarding -------------------------------------------------------------------------

void GameScene::ShowMenuUI() {
  pf::Log::Debug("打开主界面");
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) return;
  // The returned form ids are kept because HideMenuUI closes the menus by id.
  for (const char* asset : {kRightMenuAsset, kMainMenuAsset, kTopMenuAsset}) m_kMenuUIIDList.push_back(ui->OpenUIForm(asset, "Menu"));
}

void GameScene::HideMenuUI() {
  if (pf::UIComponent* ui = GameEntry::UI()) {
    for (int id : m_kMenuUIIDList) {
      // A form that is still loading must be closed too, or it would appear after the menus were
      // hidden. Ids that are neither open nor loading are passed over.
      if (ui->HasUIForm(id) || ui->IsLoadingUIForm(id)) ui->CloseUIForm(id);
    }
  }
  m_kMenuUIIDList.clear();
}

// After this OnReceiveMsg gets no more pushes until Subscribe runs again.
void GameScene::UnsMessage() { m_kMsgPush.Reset(); }

void GameScene::OnUpDateServerView(void*, pf::BaseEventArgs& e) {
  // The unchecked cast relies on Subscribe binding this handler to UpDateServerView::EventId
  // alone.
  const auto& view = static_cast<UpDateServerView&>(e);
  ResetCenterTiled(view.Data()[0], view.Data()[1]);
  RunLua(LuaCall("OnUpDateServerView", {pf::LuaLiteral::Integer(view.Data()[0]),
                                                              pf::LuaLiteral::Integer(view.Data()[1]),
                                                              pf::LuaLiteral::Integer(view.ServerView())}));
}

void GameScene::OnScreenClick(void*, pf::BaseEventArgs& e) {
  const pf::Vec2 at = static_cast<ScreenClick&>(e).InputPos();
  RunLua(LuaCall("OnScreenClick", {pf::LuaLiteral::Number(at.x), pf::LuaLiteral::Number(at.y)}));
}

std::vector<int> GameScene::GetRouteNextTiledsPos(const std::array<int32_t, 2>& curPos,
                                                  const nlohmann::ordered_json& route) const {
  const std::shared_ptr<Ground> map = GetGround();
  // Callers get an empty route, not an error, once the ground has been released.
  return map ? map->GetRouteNextTiledsPos(curPos, route) : std::vector<int>{};
}

}  // namespace hm
