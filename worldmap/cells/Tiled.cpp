/*
 * Sets up a cell's map record and keeps the rules for who owns it and when that ownership may be
 * seen. Both constructors fill the record and then run Start, which looks up configuration and
 * ground by that record. Later the owner, colour and building setters change the live state, and
 * RefreshBuilding derives the status and configuration row from it. Handler, RefreshBuilding and
 * the protection display depend on IsCanShowOwnEff, which hides the tutorial cell's ownership
 * until its step is done.
 */
#include "worldmap/cells/Tiled.h"

#include "foundation/config/Parameter.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/entity/AreaAlphaData.h"
#include "foundation/entity/AreaLineData.h"
#include "foundation/entity/CityBorderData.h"
#include "foundation/entity/TroopData.h"
#include "foundation/events/HiTiledTroopHeadArgs.h"
#include "foundation/time/Timer.h"
#include "foundation/utility/UT_Helper.h"
#include "link/player/LogicHelper.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/framework/EventBus.h"
#include "platform/framework/ReferencePool.h"
#include "worldmap/cells/TiledsData.h"
#include "worldmap/model/MapServices.h"

namespace hm {

namespace {

// The tutorial step after which the tutorial's empty cell shows its owner; 0 when absent.
int EmptyTiledTutorialId() {
  const Parameter* row = PlayerServices::GetParameter(Parameter::Tutorial_Occupy_Empty_Tiled_Id);
  if (row == nullptr) return 0;
  const ConfigJson& value = row->parameter;
  if (value.is_string()) return UT_Helper::ParseInt(value.get<std::string>());
  if (value.is_number_integer()) return value.get<int32_t>();
  return 0;
}

}  // namespace

Tiled::Tiled(const MapTileData& _tiledData) : m_maptiledData(_tiledData) {
  id = _tiledData.i32Index;
  pos = _tiledData.v2Pos;
  position = _tiledData.v3Position;
  i32Region = _tiledData.i32Region;
  Start();
}

Tiled::Tiled(TiledsData& _tiledData, int index) : m_TiledData(&_tiledData) {
  m_maptiledData.i32Index = index;
  m_maptiledData.v2Pos = _tiledData.pos;
  m_maptiledData.i32ConfigID = _tiledData.Indexid;
  m_maptiledData.Tid = _tiledData.Tid;
  if (pf::Node* node = _tiledData.node()) {
    m_maptiledData.v3Position = node->transform()->position();
    m_maptiledData.f32PositionX = m_maptiledData.v3Position.x;
    m_maptiledData.f32PositionZ = m_maptiledData.v3Position.z;
  }
  id = index;
  pos = m_maptiledData.v2Pos;
  position = m_maptiledData.v3Position;
  Start();
}

void Tiled::Start() {
  m_config = MapServices::Tiles(i32Configid());
  m_i32ground = MapServices::Geti32Ground(pos[0], pos[1]);
}

// The battle timer needs an explicit Cancel because its completion holds a Ref to this cell; the
// handles dropped by CancelTimers cancel by themselves.
void Tiled::Destroy() {
  CancelTimers();
  if (battletimer) {
    battletimer->Cancel();
    battletimer.reset();
  }
  if (tiledtroophead != 0) WithdrawTroopHead();
}

std::string Tiled::ServerSrtingPos() const { return pf::Cat("[", pos[0], ",", pos[1], "]"); }

// The answer is latched once true, so the tutorial lookup runs again only while ownership is
// hidden. Without a player the tutorial cell stays hidden.
bool Tiled::IsCanShowOwnEff() {
  if (_isCanShowOwnEff) return true;
  if (LogicHelper::IsTutorialEmptyTiled(pos[0], pos[1])) {
    const MainPlayer* player = MainPlayer::Instance();
    if (player == nullptr || !player->IsTutorialCompleted(EmptyTiledTutorialId())) return false;
  }
  _isCanShowOwnEff = true;
  return true;
}

// While ownership is hidden, the controller is overwritten with that of the cell two columns
// before the player's city: city_pos (10,7) reads cell (8,7). So this call can change the cell. A
// building owner above 0 still wins.
int Tiled::Handler() {
  if (!IsCanShowOwnEff()) {
    const MainPlayer* player = MainPlayer::Instance();
    if (player != nullptr && player->city_pos && player->city_pos->size() >= 2) {
      if (Tiled* city = MapServices::GetTiledByPos((*player->city_pos)[0] - 2, (*player->city_pos)[1]))
        contorller.OwnerId = city->contorller.OwnerId;
    }
  }
  return building.owner > 0 ? building.owner : contorller.OwnerId;
}

// An empty centre counts as a match, while a centre with a single coordinate never does.
bool Tiled::IsCenter() const {
  if (building.center.empty()) return true;
  return building.center.size() >= 2 && building.center[0] == pos[0] && building.center[1] == pos[1];
}

void Tiled::SetTiledStatus(const TiledOwner& owner) {
  contorller.OwnerId = owner.OwnerId;
  contorller.Gid = owner.Gid;
  contorller.OwnerName = owner.OwnerName;
}

void Tiled::SetTiledStatus(int color, int _areaColor) {
  m_color = color;
  m_AreaColor = _areaColor;
}

void Tiled::SetTiledNone() {
  contorller = TiledOwner{};
  Status = TiledStatus::None;
  m_color = kColorEmpty;
}

void Tiled::RefreshBuilding(const Building& _building) {
  building = _building;
  // Owners are cleared before the status is derived, so a hidden tutorial cell ends as None even
  // when the incoming building has an owner.
  if (!IsCanShowOwnEff()) {
    building.owner = 0;
    contorller.OwnerId = 0;
  }
  m_config = MapServices::Tiles(i32Configid());
  if (building.owner > 0) {
    Status = TiledStatus::Occupied;
  } else if (contorller.OwnerId > 0) {
    Status = TiledStatus::Control;
  } else {
    Status = TiledStatus::None;
  }
  // The cached detail key depends on the building's ids, so it must be rebuilt on the next
  // request.
  steeplesstype.clear();
}

// Opens the latch before RefreshFlag, whose protection step would otherwise show nothing on a
// hidden cell.
void Tiled::RefreshTiledOwnEff() {
  _isCanShowOwnEff = true;
  contorller.OwnerId = 0;
  m_color = kColorOwn;
  m_AreaColor = kColorOwn;
  const MainPlayer* player = MainPlayer::Instance();
  building.owner = player ? player->id : 0;
  RefreshFlag(true);
}

int EventTiledID(const Tiled& tiled) { return tiled.id; }

}  // namespace hm
