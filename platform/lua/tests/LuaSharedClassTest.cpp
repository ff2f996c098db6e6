// The binder's shared-value classes, state parameters, several results and run-time members.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaState.h"

namespace pf {
namespace {

struct Shape {
  virtual ~Shape() = default;
  int id = 0;
  virtual std::string Kind() const { return "shape"; }
};
struct Circle : Shape {
  float radius = 1;
  std::string Kind() const override { return "circle"; }
};
// Not exported: a value of it reaches Lua as its exported base.
struct Square : Shape {};

std::string Str(LuaState& s, const std::string& code) {
  LuaResult r = s.DoString(code, "test");
  EXPECT_TRUE(r.ok()) << code << "\n" << r.error;
  return r.First().ToString();
}

void Export(LuaState& s) {
  LuaClass<Shape>(s, "Shape")
      .Property("id", [](Shape* p) { return p->id; }, [](Shape* p, int v) { p->id = v; })
      .Method("Kind", &Shape::Kind);
  LuaClass<Circle, Shape>(s, "Circle")
      .Function("New", [] { return std::make_shared<Circle>(); })
      .Property("radius", [](Circle* c) { return c->radius; });
}

// Values keep their dynamic class and reach native code as any of their bases; Lua holds them.
TEST(LuaSharedClassTest, ValuesKeepTheirClassAndLifetime) {
  LuaState s;
  Export(s);
  std::weak_ptr<Shape> seen;
  LuaClass<void>(s, "Native")
      .Function("Area", [](std::shared_ptr<Circle> c) { return c ? c->radius * 2 : -1.0f; })
      .Function("Keep", [&seen](std::shared_ptr<Shape> p) { seen = p; return p != nullptr; })
      .Function("Square", [] { return std::static_pointer_cast<Shape>(std::make_shared<Square>()); })
      .Function("AsBase", [] { return std::static_pointer_cast<Shape>(std::make_shared<Circle>()); });

  EXPECT_EQ(Str(s, "c = CS.Circle.New() c.id = 4 return c:Kind() .. c.id .. c.radius"), "circle41.0");
  EXPECT_EQ(Str(s, "return tostring(CS.Native.Keep(c))"), "true");
  EXPECT_EQ(Str(s, "return tostring(CS.Native.Area(c))"), "2.0");
  EXPECT_EQ(Str(s, "return tostring(CS.Native.AsBase().radius)"), "1.0");     // its dynamic class
  EXPECT_EQ(Str(s, "return tostring(CS.Native.Square().radius)"), "nil");  // the base's
  EXPECT_EQ(Str(s, "return CS.Native.Square():Kind()"), "shape");
  // A value of the base is not a Circle: the overload does not take it.
  EXPECT_TRUE(s.DoString("return CS.Native.Area(CS.Native.Square())", "test").failed());

  ASSERT_FALSE(seen.expired());
  s.DoString("c = nil", "test");
  s.FullGC();
  EXPECT_TRUE(seen.expired());
}

TEST(LuaSharedClassTest, StateParametersAndSeveralResults) {
  LuaState s;
  LuaClass<void>(s, "Native")
      .Function("Pair",
                [](lua_State* L, int n) {
                  lua_createtable(L, 0, 1);
                  lua_pushinteger(L, n * 2);
                  lua_setfield(L, -2, "twice");
                  LuaReturns r;
                  r.values.push_back(LuaValue(n > 0));
                  r.values.push_back(LuaValue::FromStack(L, -1));
                  lua_pop(L, 1);
                  return r;
                })
      .Function("Count", [](lua_State*, std::optional<int> n) { return n.value_or(-1); });
  EXPECT_EQ(Str(s, "local ok, t = CS.Native.Pair(3) return tostring(ok) .. t.twice"), "true6");
  EXPECT_EQ(Str(s, "return select('#', CS.Native.Pair(1))"), "2");
  // The state takes no Lua argument.
  EXPECT_EQ(Str(s, "return CS.Native.Count()"), "-1");
  EXPECT_EQ(Str(s, "return CS.Native.Count(5)"), "5");
  EXPECT_TRUE(s.DoString("return CS.Native.Count(1, 2)", "test").failed());
}

// Run-time members come after the class's own and before its base's.
TEST(LuaSharedClassTest, FallbackMembersSitBetweenTheClassAndItsBase) {
  LuaState s;
  std::map<std::string, int> bag{{"id", 10}, {"extra", 5}};
  LuaClass<Shape>(s, "Shape").Property("id", [](Shape* p) { return p->id; }).Method("Kind", &Shape::Kind);
  LuaClass<Circle, Shape>(s, "Circle")
      .Function("New", [] { return std::make_shared<Circle>(); })
      .Property("radius", [](Circle* c) { return c->radius; })
      .Fallback(
          [&bag](lua_State* L) {
            auto it = bag.find(lua_tostring(L, 2));
            if (it == bag.end()) return 0;
            lua_pushinteger(L, it->second);
            return 1;
          },
          [&bag](lua_State* L) {
            auto it = bag.find(lua_tostring(L, 2));
            if (it == bag.end()) return 0;
            it->second = static_cast<int>(lua_tointeger(L, 3));
            return 1;
          });
  EXPECT_EQ(Str(s, "c = CS.Circle.New() return c.radius .. ' ' .. c.extra .. ' ' .. c.id"), "1.0 5 10");
  EXPECT_EQ(Str(s, "return c:Kind()"), "circle");  // the base's method, past the fallback
  EXPECT_EQ(Str(s, "c.extra = 8 return c.extra"), "8");
  EXPECT_EQ(bag["extra"], 8);
  EXPECT_TRUE(s.DoString("c.unknown = 1", "test").failed());
}

}  // namespace
}  // namespace pf
