// The player model as the scripts see it: fields by name, record handles that follow the
// native records, and handles that go null or nil with what they name.
#include <string>

#include "link/player/MainPlayerLuaExport.h"
#include "link/player/tests/PlayerFixture.h"
#include "platform/core/World.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaCustomExport.h"

namespace hm::test {
namespace {

// Adds a Lua state with the core, custom and player exports to the player fixture. Hooks that
// capture lua are dropped by the base TearDown, which runs before this member is destroyed.
class MainPlayerLuaTest : public PlayerFixture {
 protected:
  pf::LuaState lua;

  // The base SetUp has to be called by hand, or the bus, the service hooks and the listeners would
  // not be in place.
  void SetUp() override {
    PlayerFixture::SetUp();
    pf::LuaCoreExport::Register(lua);
    LuaCustomExport::Register(lua);
    MainPlayerLuaExport::Register(lua);
  }

  // Runs code; fails the test on a Lua error.
  pf::LuaValue Run(const std::string& code) {
    pf::LuaResult r = lua.DoString(code, "test");
    EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
    return r.First();
  }
  // Results are compared as text whatever their Lua type. Chunks that yield a boolean or nil wrap
  // it in tostring themselves.
  std::string Text(const std::string& code) { return Run(code).ToString(); }
};

// The troop keys are out of numeric order to make iteration order visible. Hero 11 sits in troop
// 100 and in heros, and shares tid 100 with hero 12, which the lookup cases below depend on.
const char kPlayer[] = R"({"id": 7, "name": "Aldric", "title_lv": 2,
  "points": {"golds": {"cur": 40}},
  "troops": {"300": {"guid": 300, "status": 1, "name": "third"},
             "100": {"guid": 100, "status": 2, "name": "first", "cur_pos": [4, 5],
                     "heros": [{"guid": 11, "hp": 5}, null]},
             "200": {"guid": 200, "status": 3, "name": "second"}},
  "heros": {"11": {"guid": 11, "tid": 100, "level": 3}, "12": {"guid": 12, "tid": 100}},
  "map_mark": {"[1,2]": {"desc": "camp", "ts": 9}}})";

TEST_F(MainPlayerLuaTest, FieldsReadAndWriteTheNativeRecord) {
  MainPlayer& p = Login(Json::parse(kPlayer));
  EXPECT_EQ(Text("return CS.MainPlayer.Instance.name"), "Aldric");
  Run("CS.MainPlayer.Instance.title_lv = 9");
  EXPECT_EQ(p.title_lv, 9);
  // pairs has to visit the troops in payload order, 300, 100, 200, and not sorted by key.
  EXPECT_EQ(Text("local names = {} for k, t in pairs(CS.MainPlayer.Instance.troops) do "
                 "names[#names + 1] = k .. '=' .. t.name end return table.concat(names, ',')"),
            "300=third,100=first,200=second");

  // Map entries answer to a number or to its text, so troops[100] and troops['100'] name the same
  // record. Arrays count from 1 as in Lua: cur_pos[2] is the 5 of [4, 5]. The null hero slot reads
  // as nil yet still counts in the length of 2. FindHeroInTroop returns the native slot, counted
  // from 0, so hero 11 is slot 0 there but heros[1] in Lua.
  struct Case {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return tostring(CS.MainPlayer.Instance.IsInit)", "true"},
      {"return CS.MainPlayer.Instance.points.golds.cur", "40"},
      {"return CS.MainPlayer.Instance.troops['100'].cur_pos[2]", "5"},
      {"return CS.MainPlayer.Instance.troops[100].heros[1].hp", "5"},
      {"return tostring(CS.MainPlayer.Instance.troops[100].heros[2])", "nil"},
      {"return #CS.MainPlayer.Instance.troops[100].heros", "2"},
      {"return CS.MainPlayer.Instance.troops.Count", "3"},
      {"return tostring(CS.MainPlayer.Instance.troops:ContainsKey(200))", "true"},
      {"return tostring(CS.MainPlayer.Instance.troops['999'])", "nil"},
      {"return CS.MainPlayer.Instance.map_mark['[1,2]'].desc", "camp"},
      {"return tostring(CS.MainPlayer.Instance.tutorial)", "nil"},
      {"return CS.MainPlayer.Instance:GetTroop(200).name", "second"},
      {"local ok, guid, slot = CS.MainPlayer.Instance:FindHeroInTroop(11) "
       "return tostring(ok) .. ' ' .. guid .. ' ' .. slot",
       "true 100 0"},
      {"return #CS.MainPlayer.Instance:GetSameTidHero(100)", "2"},
      {"return CS.MainPlayer.Instance:GetPointByType(5)", "40"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.code), c.expected) << c.code;

  // Writes go to the native records, nested ones included; a bad value is a Lua error and
  // changes nothing.
  Run("local t = CS.MainPlayer.Instance.troops[100] t.status = 7 t.cur_pos[1] = 8 t.morale = {val = 2.5}");
  const Troop* troop = p.GetTroop(100);
  ASSERT_NE(troop, nullptr);
  EXPECT_EQ(troop->status, 7);
  EXPECT_EQ((*troop->cur_pos)[0], 8);
  EXPECT_FLOAT_EQ(troop->morale.val, 2.5f);
  // The four writes are text for a number, 2^40, which does not fit in 32 bits, a bad value inside
  // a nested table, and an unknown field name.
  struct Bad {
    const char* code;
  } bad[] = {{"CS.MainPlayer.Instance.title_lv = 'high'"},
             {"CS.MainPlayer.Instance.title_lv = 2^40"},
             {"CS.MainPlayer.Instance.troops[100].morale = {val = 'x'}"},
             {"CS.MainPlayer.Instance.troops[100].nosuch = 1"}};
  // DoString is called directly because Run would report the expected Lua error as a test failure.
  for (const Bad& b : bad) EXPECT_TRUE(lua.DoString(b.code, "test").failed()) << b.code;
  EXPECT_EQ(p.title_lv, 9);
  EXPECT_FLOAT_EQ(troop->morale.val, 2.5f);
}

// A handle names its record through the player and its key: the hero goes with its delete
// push, the troop and the player itself with the next "login" reply; nothing is read from
// the records that went away.
TEST_F(MainPlayerLuaTest, HandlesReadNilOnceTheirRecordIsGone) {
  pf::World world;  // the replaced player is freed at the end of a frame
  Login(Json::parse(kPlayer));
  // These are Lua globals on purpose: a local would end with its chunk, and the handles have to
  // survive until the later ones. pos is a handle to an array inside the troop, so it depends on
  // the troop's life.
  Run("hero = CS.MainPlayer.Instance.heros['11'] troop = CS.MainPlayer.Instance:GetTroop(100) "
      "old = CS.MainPlayer.Instance pos = troop.cur_pos");
  EXPECT_EQ(Text("return hero.level"), "3");

  Push(EventTag::hero_delete, "[11]");
  EXPECT_EQ(Text("return tostring(hero.level)"), "nil");
  EXPECT_EQ(Text("return tostring(CS.EngineObjectExtension.IsNull(hero))"), "true");
  EXPECT_EQ(Text("return tostring(CS.EngineObjectExtension.IsNull(troop))"), "false");
  // A stale record handle can be read, giving nil, but writing through it is an error.
  EXPECT_TRUE(lua.DoString("hero.level = 4", "test").failed());

  // The new player also has a troop 100, with status 5. The old troop handle must not attach
  // itself to that record, so it has to read nil and not 5.
  Login(Json::parse(R"({"id": 7, "name": "Beric", "troops": {"100": {"guid": 100, "status": 5}}})"));
  // Runs one frame, at whose end the replaced player is freed, so the checks below work on handles
  // whose native object is gone.
  world.Step(0.02f);
  EXPECT_EQ(Text("return CS.MainPlayer.Instance.name"), "Beric");
  EXPECT_EQ(Text("return tostring(troop.status)"), "nil");
  EXPECT_EQ(Text("return tostring(pos[1])"), "nil");
  EXPECT_EQ(Text("return #pos"), "0");
  EXPECT_EQ(Text("return tostring(CS.EngineObjectExtension.IsNull(old))"), "true");
  // The player handle is stricter than the record handles: reading a field through it raises an
  // error once the player is gone.
  EXPECT_TRUE(lua.DoString("return old.name", "test").failed());
  EXPECT_EQ(Text("local n = 0 for _ in pairs(troop) do n = n + 1 end return n"), "0");
}

TEST_F(MainPlayerLuaTest, TroopTableIsEmptyWithoutATroopOrItsForm) {
  // Starts from the hooks the fixture installed, so the bus and the clock stay wired while table
  // creation is added.
  PlayerServices::Hooks hooks = PlayerServices::Get();
  hooks.CreateTable = [this] { return lua.CreateTable(); };
  PlayerServices::Set(hooks);
  MainPlayer& p = Login(Json::parse(kPlayer));
  ClearHeard();

  // Guid 404 names no troop and quietly gives an empty table. Troop 100 exists but no
  // TroopData2Table hook is set yet, so its table is empty too and an error is logged.
  struct Case {
    int64_t guid;
    bool logs;
  } cases[] = {{404, false}, {100, true}};
  for (const Case& c : cases) {
    errors.clear();
    pf::LuaTable t = p.GetTroopTable(c.guid);
    ASSERT_TRUE(t.valid()) << c.guid;
    EXPECT_EQ(t.Length(), 0) << c.guid;
    // Entries are counted by ForEach as well, so that a table with named fields but no array part
    // would not pass as empty.
    int entries = 0;
    t.ForEach([&](const pf::LuaValue&, const pf::LuaValue&) { ++entries; });
    EXPECT_EQ(entries, 0) << c.guid;
    EXPECT_EQ(LoggedError("[MainPlayer.GetTroopTable]"), c.logs) << c.guid;
  }

  // With the team-detail form wired, the troop goes through it.
  hooks.TroopData2Table = [this](const Troop& troop) {
    pf::LuaTable t = lua.CreateTable();
    t.Set("name", pf::LuaValue(troop.name));
    return t;
  };
  PlayerServices::Set(hooks);
  // The guid arrives from Lua as a number. For 404 the result is still a table, so indexing name
  // gives nil and no Lua error.
  Run("function troopName(g) return CS.MainPlayer.Instance:GetTroopTable(g).name end");
  EXPECT_EQ(Text("return troopName(100)"), "first");
  EXPECT_EQ(Text("return tostring(troopName(404))"), "nil");
}

}  // namespace
}  // namespace hm::test
