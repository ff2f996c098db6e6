// LogicHelper.IsNeighoursOccupy over the map's area query as the world-map scene installs it.
#include <map>
#include <memory>

#include "foundation/records/TiledRecord.h"
#include "link/player/LogicHelper.h"
#include "link/player/tests/PlayerFixture.h"

namespace hm::test {
namespace {

using Pos = std::array<int32_t, 2>;

// Cells by position; the area of a position is listed by hand.
struct FakeMap {
  // Cells are created on first use and their addresses stay the same as the map grows, so the raw
  // pointers handed out by the area query remain valid.
  std::map<Pos, std::unique_ptr<TiledRecord>> cells;
  std::map<Pos, std::vector<Pos>> areas;
  // Positions the code under test has queried, in order.
  std::vector<Pos> asked;

  TiledRecord& Cell(Pos pos) {
    auto& slot = cells[pos];
    if (!slot) {
      slot = std::make_unique<TiledRecord>();
      slot->pos = pos;
    }
    return *slot;
  }
  // Marks a cell as occupied by a player and, if given, a group. The defaulted group id 0 stands
  // for no group.
  TiledRecord& Own(Pos pos, int owner, int64_t gid = 0) {
    TiledRecord& c = Cell(pos);
    c.Status = TiledStatus::Occupied;
    c.building.owner = owner;
    c.contorller.Gid = gid;
    return c;
  }
  void Install() {
    WorldMapHooks::Hooks hooks;
    // The hook captures this FakeMap, so it has to be uninstalled before the map goes out of
    // scope. A position without a listed area gives an empty result, as areas[pos] then creates an
    // empty list.
    hooks.GetAreaTileds = [this](const Pos& pos, int radius) {
      EXPECT_EQ(radius, 1);
      asked.push_back(pos);
      std::vector<TiledRecord*> out;
      // Listed positions that no test has claimed become fresh cells here, which serve as the
      // unoccupied neighbours.
      for (const Pos& p : areas[pos]) out.push_back(&Cell(p));
      return out;
    };
    WorldMapHooks::Set(std::move(hooks));
  }
};

using NeighboursOccupyTest = PlayerFixture;

TEST_F(NeighboursOccupyTest, ScansTheCoveredPositionsOrElseTheCellsOwn) {
  Login(Json::parse(R"({"id": 7, "gid": 500})"));
  struct Case {
    const char* name;
    std::function<void(FakeMap&, TiledRecord&)> build;
    bool expected;
  };
  // The player has id 7 and group 500. Owner 99 with group 500 therefore counts, while 99 with
  // group 501 or 0 does not. Status matters as well: the player's own cell fails when it is only
  // under Control.
  const Case cases[] = {
      {"own neighbour of the cell's position",
       [](FakeMap& m, TiledRecord&) { m.Own({11, 10}, 7); }, true},
      {"a group member's neighbour",
       [](FakeMap& m, TiledRecord&) { m.Own({11, 10}, 99, 500); }, true},
      {"group id 0 matches only through the owner",
       [](FakeMap& m, TiledRecord&) { m.Own({11, 10}, 99, 0); }, false},
      {"another group",
       [](FakeMap& m, TiledRecord&) { m.Own({11, 10}, 99, 501); }, false},
      {"controlled, not occupied",
       [](FakeMap& m, TiledRecord&) { m.Own({11, 10}, 7).Status = TiledStatus::Control; }, false},
      {"with a pos_list, owned cells touching only the own position are ignored",
       [](FakeMap& m, TiledRecord& cell) {
         // (11,10) lies in the area of (10,10) but not in those of (20,20) and (21,20), so the
         // player's cell there must not be found.
         cell.building.pos_list = {{20, 20}, {21, 20}};
         m.Own({11, 10}, 7);
       },
       false},
      {"a covered position occupied by the player",
       [](FakeMap& m, TiledRecord& cell) {
         cell.building.pos_list = {{20, 20}, {21, 20}};
         m.Own({21, 20}, 7);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMap map;
    // Each area includes its own centre, so an occupied covered position such as (21,20) is found
    // by its own query.
    map.areas[{10, 10}] = {{10, 10}, {11, 10}, {9, 10}};
    map.areas[{20, 20}] = {{20, 20}, {19, 20}};
    map.areas[{21, 20}] = {{21, 20}, {22, 20}};
    TiledRecord& cell = map.Cell({10, 10});
    c.build(map, cell);
    map.Install();
    EXPECT_EQ(LogicHelper::IsNeighoursOccupy(&cell), c.expected);
    if (!cell.building.pos_list.empty()) {
      // With a pos_list the covered positions replace the cell's own position, which must not even
      // be queried.
      for (const Pos& p : map.asked) EXPECT_NE(p, (Pos{10, 10}));
    }
    // map dies at the end of this iteration, so its hook has to go first.
    WorldMapHooks::Set({});
  }
}

TEST_F(NeighboursOccupyTest, FalseWithoutACellOrTheMap) {
  FakeMap map;
  map.areas[{10, 10}] = {{11, 10}};
  map.Own({11, 10}, 7);
  TiledRecord& cell = map.Cell({10, 10});
  map.Install();
  Login(Json::parse(R"({"id": 7})"));
  EXPECT_FALSE(LogicHelper::IsNeighoursOccupy(nullptr));
  // Shows that this cell does have an occupied neighbour, so the false after the hooks are removed
  // comes from the missing map alone.
  EXPECT_TRUE(LogicHelper::IsNeighoursOccupy(&cell));
  WorldMapHooks::Set({});
  EXPECT_FALSE(LogicHelper::IsNeighoursOccupy(&cell));
}

}  // namespace
}  // namespace hm::test
