/*
 * Checks that a Lua function can stand in for each native callback type the game uses, and that
 * routines can run Lua coroutines. A recorder function in Lua turns the arguments of each call
 * into text, which is compared with what the native side passed. A final loop over the list of
 * shapes fails when one has no case. The coroutine test steps a world by hand and reads a Lua
 * variable after each frame.
 */
#include "ui/lua/LuaDelegates.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/events/OnCommonTipsArgs.h"
#include "foundation/time/RoutineComponent.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Texture2D.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "platform/toolkit/ToolkitLua.h"
#include "platform/toolkit/VisualElement.h"
#include "ui/lua/LuaCustomExport.h"
#include "ui/lua/LuaGameEventExport.h"
#include "ui/lua/LuaRoutine.h"

namespace hm {
namespace {

// The Lua recorder: each call appends its arguments, one text each, to `calls`.
const char kRecorder[] = R"(
calls = {}
local function show(v)
  if type(v) == 'table' and v.position then
    return 'ptr(' .. v.position.x .. ',' .. v.position.y .. ',' .. v.pointerId .. ')'
  elseif type(v) == 'table' and v.Id then
    return 'event(' .. tostring(v.Content) .. ')'
  elseif type(v) == 'userdata' then
    return 'obj(' .. v.name .. ')'
  end
  return tostring(v)
end
function rec(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = show((select(i, ...))) end
  calls[#calls + 1] = table.concat(parts, ' ')
  return 2.5
end
)";

// Members are destroyed in reverse order, so the Lua state goes before the world whose objects it
// may refer to.
struct LuaDelegatesTest : ::testing::Test {
  pf::World world;
  pf::LuaState lua;
  LuaDelegatesTest() {
    pf::LuaCoreExport::Register(lua);
    LuaCustomExport::Register(lua);
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(lua.DoString(kRecorder, "recorder").ok());
  }
  // The recorder as the native callback type F.
  template <class F>
  F As() {
    // The global is pushed, converted and popped, which leaves the stack as it was. The result is
    // called after the pop, so it must hold the function by itself and not by stack position.
    lua_getglobal(lua.L(), "rec");
    F f = pf::LuaStack<F>::Get(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return f;
  }
  std::string LastCall() {
    return lua.DoString("return calls[#calls]", "t").First().ToString();
  }
};

// Runs one case per callback shape: the native callback is called with known values, and the
// recorder must have seen exactly one call with the expected text.
TEST_F(LuaDelegatesTest, ALuaFunctionTakesEveryShapeWithTheNativeArguments) {
  namespace D = LuaDelegate;
  // The recorder prints this as ptr(3.0,4.0,2): the coordinates are floats, which Lua writes with
  // a decimal part, and the id is an integer.
  pf::PointerEventData pointer;
  pointer.position = {3, 4};
  pointer.pointerId = 2;
  std::shared_ptr<pf::Texture2D> texture = pf::Texture2D::Create(4, 4);
  // The recorder shows userdata by name, so the texture, the node and the element below each need
  // one.
  texture->SetName("tex");
  pf::Node* asset = pf::Node::Create("Asset");

  struct Case {
    std::string_view shape;
    std::function<void()> call;
    std::string expected;
  };
  // Filled by the TweenGetter case and checked after the loop, because the recorder's text shows
  // arguments only and not the returned 2.5.
  float got = 0;
  // The toolkit types are not part of the fixture's registration, so they are bound here before an
  // element is handed to Lua.
  pf::tk::ToolkitLua::Register(lua);
  pf::tk::VisualElement* element = pf::tk::VisualElement::Create();
  element->SetName("row");
  // The calls are lambdas, so nothing reaches Lua while the table is built; each one converts the
  // recorder anew when the loop runs it.
  const std::vector<Case> cases = {
      {"Action", [&] { As<D::Action>()(); }, ""},
      {"Action<bool>", [&] { As<D::ActionBool>()(true); }, "true"},
      {"Action<string>", [&] { As<D::ActionString>()("a"); }, "a"},
      {"Action<int>", [&] { As<D::ActionInt>()(3); }, "3"},
      {"Action<int,string>", [&] { As<D::ActionIntString>()(1, "b"); }, "1 b"},
      {"Action<bool,string>", [&] { As<D::ActionBoolString>()(false, "c"); }, "false c"},
      {"Action<int,int,int>", [&] { As<D::ActionIntIntInt>()(1, 2, 3); }, "1 2 3"},
      {"Action<PointerEventData>", [&] { As<D::ActionPointerEventData>()(pointer); }, "ptr(3.0,4.0,2)"},
      {"UIAction<PointerEventData>", [&] { As<D::UIActionPointerEventData>()(pointer); }, "ptr(3.0,4.0,2)"},
      {"Action<Texture>", [&] { As<D::ActionTexture>()(texture.get()); }, "obj(tex)"},
      {"Action<ToolkitElement,int>", [&] { As<D::ActionToolkitElementInt>()(element, 4); }, "obj(row) 4"},
      {"UIAction", [&] { As<D::UIAction>()(); }, ""},
      {"Comparison<ToolkitElement>", [&] { As<D::ComparisonToolkitElement>()(element, element); },
       "obj(row) obj(row)"},
      {"TweenGetter<float>", [&] { got = As<D::TweenGetterFloat>()(); }, ""},
      {"TweenSetter<float>", [&] { As<D::TweenSetterFloat>()(1.5f); }, "1.5"},
      {"TweenCallback", [&] { As<D::TweenCallback>()(); }, ""},
      {"EventHandler<GameEventArgs>",
       [&] {
         // Event handlers are made by LuaGameEventExport from a LuaFunction and not through As, so
         // the function is taken off the stack by hand.
         lua_getglobal(lua.L(), "rec");
         pf::LuaFunction fn(pf::LuaValue::FromStack(lua.L(), -1));
         lua_pop(lua.L(), 1);
         // No event bus is involved here, so the test itself returns the event to the pool, and
         // only after the handler has read it. The null sender shows up as nil in the expected
         // text.
         OnCommonTipsArgs* e = OnCommonTipsArgs::Create("tip");
         LuaGameEventExport::Handler(fn)(nullptr, *e);
         pf::ReferencePool::Release(e);
       },
       "nil event(tip)"},
      {"LoadAssetSuccessCallback",
       [&] { As<D::LoadAssetSuccessCallback>()("k", asset, 0.5f, std::any(pf::LuaValue("u"))); }, "k obj(Asset) 0.5 u"},
      {"LoadAssetFailureCallback",
       [&] { As<D::LoadAssetFailureCallback>()("k", LoadResourceStatus::NotExist, "err", std::any()); },
       "k 1 err nil"},
      {"LoadAssetUpdateCallback", [&] { As<D::LoadAssetUpdateCallback>()("k", 0.25f, std::any(7)); }, "k 0.25 7"},
      {"LoadAssetDependencyAssetCallback",
       [&] { As<D::LoadAssetDependencyAssetCallback>()("k", "d", 1, 2, std::any()); }, "k d 1 2 nil"},
      {"LoadAssetCallbacks",
       [&] {
         // The table names only two of the callbacks, so the conversion must leave the update
         // callback empty. The failure callback is then called to show that the fields were
         // matched by name; its status reaches Lua as the number 5.
         ASSERT_TRUE(lua.DoString("set = {LoadAssetSuccessCallback = rec, LoadAssetFailureCallback = rec}", "t").ok());
         lua_getglobal(lua.L(), "set");
         LoadAssetCallbacks c = pf::LuaStack<LoadAssetCallbacks>::Get(lua.L(), -1);
         lua_pop(lua.L(), 1);
         EXPECT_FALSE(c.LoadAssetUpdateCallback);
         c.LoadAssetFailureCallback("s", LoadResourceStatus::AssetError, "e", std::any(true));
       },
       "s 5 e true"},
      {"LoadResourceStatus",
       [&] { ASSERT_TRUE(lua.DoString("rec(CS.LoadResourceStatus.NotExist, CS.LoadResourceStatus.AssetError)", "t").ok()); },
       "1 5"},
  };
  // Collects the shapes that ran, for the completeness check at the end of the test.
  std::set<std::string_view> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape));
    // Clearing the record first makes the count of 1 and the last entry belong to this case alone.
    ASSERT_TRUE(lua.DoString("calls = {}", "t").ok());
    c.call();
    EXPECT_EQ(lua.DoString("return #calls", "t").First().ToInteger(), 1);
    EXPECT_EQ(LastCall(), c.expected);
    covered.insert(c.shape);
  }
  EXPECT_FLOAT_EQ(got, 2.5f);  // the getter's result comes back
  // A comparison's result comes back as an int.
  ASSERT_TRUE(lua.DoString("function before(a, b) return a.name < b.name and -1 or 1 end", "t").ok());
  // A separate function is needed because the recorder's fixed 2.5 could not show an order. The
  // element named 'row' sorts before 'zz', so the result is -1 one way round and 1 the other.
  lua_getglobal(lua.L(), "before");
  auto before = pf::LuaStack<D::ComparisonToolkitElement>::Get(lua.L(), -1);
  lua_pop(lua.L(), 1);
  pf::tk::VisualElement* other = pf::tk::VisualElement::Create();
  other->SetName("zz");
  EXPECT_EQ(before(element, other), -1);
  EXPECT_EQ(before(other, element), 1);
  // Every shape is covered here, except the routine enumerator (below) and any still waiting.
  for (std::string_view shape : LuaDelegate::kShapes) {
    // A shape added to kShapes without a case above, and not listed as waiting, fails here with
    // its name in the message.
    const bool waits = std::find(LuaDelegate::kWaitingShapes.begin(), LuaDelegate::kWaitingShapes.end(), shape) !=
                       LuaDelegate::kWaitingShapes.end();
    if (waits || shape == "Enumerator") continue;
    EXPECT_TRUE(covered.count(shape)) << shape;
  }
}

// A coroutine started on the routine service runs to its first yield at once and is resumed
// once a frame until it returns.
TEST_F(LuaDelegatesTest, RoutinesResumeACoroutineOnceAFrame) {
  // The component is made a Lua global, so the script starts, stops and queries routines through
  // its methods.
  auto* routines = pf::Node::Create("Routines")->AddComponent<RoutineComponent>();
  pf::LuaStack<RoutineComponent*>::Push(lua.L(), routines);
  lua_setglobal(lua.L(), "routines");
  ASSERT_TRUE(lua.DoString("steps = 0 id = routines:StartAsync(function() "
                           "  for i = 1, 3 do steps = i coroutine.yield() end "
                           "  steps = 'done' end)",
                           "t")
                  .ok());
  // Goes through tostring because the variable changes from a number to the text 'done'.
  auto steps = [&] { return lua.DoString("return tostring(steps)", "t").First().ToString(); };
  // Sampled before any frame, so the leading "1" shows that StartAsync already ran the coroutine
  // to its first yield.
  std::vector<std::string> seen{steps()};
  for (int frame = 0; frame < 5; ++frame) {
    world.Step(0.02f);
    seen.push_back(steps());
  }
  // Frames one and two give 2 and 3, the third lets the function finish, and the last two change
  // nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "done", "done", "done"}));
  EXPECT_EQ(lua.DoString("return tostring(routines:IsRunning(id))", "t").First().ToString(), "false");

  // A coroutine that fails is logged and ends; one stopped by id is not resumed again.
  ASSERT_TRUE(lua.DoString("n = 0 bad = routines:StartAsync(coroutine.create(function() n = 1 error('boom') end)) "
                           "loop = routines:StartAsync(function() while true do n = n + 10 coroutine.yield() end end)",
                           "t")
                  .ok());
  // Before this step n is already 11: the failing coroutine set it to 1 and the loop added 10 as
  // it started. The step resumes only the loop, which gives 21.
  world.Step(0.02f);
  EXPECT_EQ(lua.DoString("return n", "t").First().ToInteger(), 21);
  ASSERT_TRUE(lua.DoString("routines:StopAsync(loop)", "t").ok());
  world.Step(0.02f);
  // Would be 31 if the stopped loop had been resumed once more.
  EXPECT_EQ(lua.DoString("return n", "t").First().ToInteger(), 21);
  EXPECT_EQ(lua.DoString("return tostring(routines:IsRunning(bad))", "t").First().ToString(), "false");
  // A number is neither a coroutine nor a function, so there is nothing to run.
  EXPECT_EQ(LuaRoutine::CoroutineOf(pf::LuaValue(3)).IsNil(), true);
}

}  // namespace
}  // namespace hm
