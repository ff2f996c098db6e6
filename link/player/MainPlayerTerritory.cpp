/*
 * Keeps the player's own and group grids and the personal and group map marks in step with pushed
 * events. Handlers take JSON items from the event payload, change a map only once the value has
 * been read, and usually finish by firing a change event. Marks are keyed by the text CellKeyOf
 * builds from a position, grids by the key that came with the data, so both forms must agree for
 * GridChanged to remove a cell by position.
 */
#include "link/player/MainPlayer.h"

#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "link/player/PlayerServices.h"
#include "link/player/WorldMapHooks.h"
#include "platform/core/Log.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

// Builds the key without a space after the comma, so position [12, 7] becomes "[12,7]". An
// unreadable position is logged under the caller's name and gives nullopt, on which callers leave
// that entry alone.
std::optional<std::string> MainPlayer::CellKeyOf(const Json& position, const char* where) {
  const auto pos = JsonMapper::Position(position);
  if (!pos) {
    LogBadValue(where, "position", position.dump());
    return std::nullopt;
  }
  return "[" + std::to_string((*pos)[0]) + "," + std::to_string((*pos)[1]) + "]";
}

bool MainPlayer::StoreGrid(PlayerMap<Grid>& map, std::string_view key, const Json& data,
                           const char* where) {
  const std::string k(key);
  // A string in place of a grid object means the cell is gone. The result is still true, so that
  // GridChanged and GroupGridChanged announce the removal as well.
  if (data.is_string()) {
    map.Remove(k);
    return true;
  }
  // Reading into a fresh Grid leaves the stored cell as it was when the value is bad, and keeps
  // fields of the old cell from carrying over when it is good.
  Grid grid;
  std::string err;
  if (!JsonMapper::Read(data, grid, err)) {
    LogBadValue(where, key, err);
    return false;
  }
  map[k] = std::move(grid);
  return true;
}

void MainPlayer::UpdateGrid(std::string_view key, const Json& data) {
  StoreGrid(grids, key, data, "[MainPlayer.UpdateGrid]");
}

void MainPlayer::UpdateGroupGrid(std::string_view key, const Json& data) {
  StoreGrid(groupGrids, key, data, "[MainPlayer.UpdateGroupGrid]");
}

// Gives a copy, or a default Grid for an unknown key; the lookup itself adds no cell.
Grid MainPlayer::GetGrid(std::string_view key) const {
  const Grid* grid = grids.TryGetValue(std::string(key));
  return grid != nullptr ? *grid : Grid{};
}

Grid MainPlayer::GetGroupGrid(std::string_view key) const {
  const Grid* grid = groupGrids.TryGetValue(std::string(key));
  return grid != nullptr ? *grid : Grid{};
}

void MainPlayer::OnAddGrid(void*, pf::BaseEventArgs& e) {
  const Json* item = PayloadItem(e, 0);
  if (item == nullptr) return;
  if (!item->is_object()) {
    pf::Log::Error("[MainPlayer.OnAddGrid] The data is not an object.");
    return;
  }
  for (auto it = item->begin(); it != item->end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (!value.is_string()) {
      // Check the value first, so the map never hears of a cell that is then not recorded.
      Grid probe;
      std::string err;
      if (!JsonMapper::Read(value, probe, err)) {
        LogBadValue("[MainPlayer.OnAddGrid]", key, err);
        continue;
      }
    }
    // The world map hears only of cells not held yet, and before UpdateGrid stores them, because
    // afterwards ContainsKey could no longer tell a new cell from a known one.
    if (!grids.ContainsKey(key)) {
      AddGridArgsKey* args = AddGridArgsKey::Create(key);
      WorldMapHooks::OnAddGrid(this, *args);
      // These args go straight to the hook instead of through Fire, so they are handed back to the
      // pool here and the hook must not keep them.
      pf::ReferencePool::Release(args);
    }
    UpdateGrid(key, value);
    Fire(GridChangedArgsKey::Create(key));
  }
}

void MainPlayer::OnGridChanged(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) GridChanged(*item);
}

void MainPlayer::GridChanged(const Json& jsonData) {
  constexpr const char* where = "[MainPlayer.GridChanged]";
  // The array form lists positions to remove. A bad position is logged and skipped while the
  // others are still removed, and the method returns before the events of the object form.
  if (jsonData.is_array()) {
    for (const Json& element : jsonData) {
      if (const auto key = CellKeyOf(element, where)) grids.Remove(*key);
    }
    return;
  }
  if (!jsonData.is_object()) {
    pf::Log::Error(pf::Cat(where, " The data is neither an array nor an object."));
    return;
  }
  for (auto it = jsonData.begin(); it != jsonData.end(); ++it) {
    // One event goes out for each cell stored or removed, so listeners can refresh just that cell.
    // The keyless event after the loop fires once, even when no entry was accepted.
    if (StoreGrid(grids, it.key(), it.value(), where)) Fire(GridChangedArgsKey::Create(it.key()));
  }
  Fire(GridChangedArgs::Create());
}

void MainPlayer::OnGroupGridChanged(void*, pf::BaseEventArgs& e) {
  if (const Json* item = PayloadItem(e, 0)) GroupGridChanged(*item);
}

void MainPlayer::GroupGridChanged(const Json& jsonData) {
  constexpr const char* where = "[MainPlayer.GroupGridChanged]";
  // An array changes nothing here, whereas in GridChanged it removes cells.
  if (jsonData.is_array()) return;
  if (!jsonData.is_object()) {
    pf::Log::Error(pf::Cat(where, " The data is neither an array nor an object."));
    return;
  }
  for (auto it = jsonData.begin(); it != jsonData.end(); ++it) {
    if (StoreGrid(groupGrids, it.key(), it.value(), where))
      Fire(GroupGridChangedArgsKey::Create(it.key()));
  }
  Fire(GroupGridChangedArgs::Create());
}

void MainPlayer::OnAddMark(void*, pf::BaseEventArgs& e) {
  constexpr const char* where = "[MainPlayer.OnAddMark]";
  const Json* position = PayloadItem(e, 0);
  if (position == nullptr) return;
  const auto key = CellKeyOf(*position, where);
  if (!key) return;
  MapMark mark;
  const Json* markJson = PayloadItem(e, 1);
  std::string err;
  // The null test comes first, so a payload without a second item is reported as missing and never
  // dereferenced.
  if (markJson == nullptr || !JsonMapper::Read(*markJson, mark, err)) {
    LogBadValue(where, "mark", markJson == nullptr ? "missing" : err);
    return;
  }
  // A second mark on the same cell replaces the first.
  map_mark[*key] = std::move(mark);
  Fire(MapMaskChangedArgs::Create());
}

void MainPlayer::OnDelMark(void*, pf::BaseEventArgs& e) {
  const Json* position = PayloadItem(e, 0);
  if (position == nullptr) return;
  const auto key = CellKeyOf(*position, "[MainPlayer.OnDelMark]");
  if (!key) return;
  map_mark.Remove(*key);
  Fire(MapMaskChangedArgs::Create());
}

// Payload order is 0 position, 1 title, 2 type, 3 description, 4 duration in seconds, 5 reminder
// flag. Type and duration are required; a missing title or description becomes empty text, and a
// missing reminder flag means false.
void MainPlayer::OnSetGroupMark(void*, pf::BaseEventArgs& e) {
  constexpr const char* where = "[MainPlayer.OnSetGroupMark]";
  const Json* position = PayloadItem(e, 0);
  if (position == nullptr) return;
  // Every item is checked before anything changes: a malformed one stores nothing.
  const auto cell = CellKeyOf(*position, where);
  if (!cell) return;
  auto text = [&](size_t index) -> std::string {
    const Json* item = PayloadItem(e, index);
    return item != nullptr ? JsonText::Text(*item) : std::string();
  };
  auto integer = [&](size_t index, const char* what) -> std::optional<int32_t> {
    const Json* item = PayloadItem(e, index);
    auto value = item != nullptr ? JsonText::IntFromText(*item) : std::nullopt;
    if (!value) LogBadValue(where, what, item != nullptr ? item->dump() : "missing");
    return value;
  };
  const auto type = integer(2, "type");
  if (!type) return;
  const auto duration = integer(4, "duration");
  if (!duration) return;
  bool isReminder = false;
  if (const Json* reminder = PayloadItem(e, 5)) {
    const auto flag = JsonText::BoolFromText(*reminder);
    if (!flag) {
      LogBadValue(where, "reminder", reminder->dump());
      return;
    }
    isReminder = *flag;
  }
  GroupMark mark;
  mark.title = text(1);
  mark.type = *type;
  mark.desc = text(3);
  // A duration of 0 stores end_ts as 0 instead of the current time. Otherwise the end is absolute:
  // at server second 1000, a duration of 600 gives 1600.
  mark.end_ts = *duration != 0 ? PlayerServices::ServerSeconds() + *duration : 0;
  mark.is_reminder = isReminder;
  // At most one group mark keeps the reminder flag when a new reminder arrives, so the others lose
  // theirs first. Their keys are collected beforehand so that nothing is written while the map is
  // being walked.
  if (mark.is_reminder) {
    std::vector<std::string> reminders;
    for (const auto& [k, m] : group_mark)
      if (m.is_reminder) reminders.push_back(k);
    for (const auto& k : reminders) group_mark[k].is_reminder = false;
  }
  group_mark[*cell] = std::move(mark);
  Fire(MapMaskChangedArgs::Create());
}

void MainPlayer::OnDelGroupMark(void*, pf::BaseEventArgs& e) {
  const Json* position = PayloadItem(e, 0);
  if (position == nullptr) return;
  const auto key = CellKeyOf(*position, "[MainPlayer.OnDelGroupMark]");
  if (!key) return;
  group_mark.Remove(*key);
  Fire(MapMaskChangedArgs::Create());
}

std::pair<std::optional<std::string>, GroupMark> MainPlayer::GetReminderGroupMark() const {
  const int64_t now = PlayerServices::ServerSeconds();
  for (const auto& [key, mark] : group_mark)
    if (mark.end_ts - now <= 1800) return {key, mark};
  return {std::nullopt, GroupMark{}};
}

}  // namespace hm
