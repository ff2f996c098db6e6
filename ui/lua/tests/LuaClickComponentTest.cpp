/*
 * Tests the click component from both sides: Lua registers the handlers, and C++ plays the pointer
 * by calling the component's event methods directly. The handlers write what they receive into a
 * Lua table named log, and the tests compare its text or its length. Press length comes from the
 * number of frames the world is run between Press and Release.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaClickComponent.h"
#include "ui/lua/LuaCustomExport.h"

namespace hm {
namespace {

constexpr float kDt = 0.1f;

struct LuaClickComponentTest : ::testing::Test {
  pf::World world;
  pf::LuaState lua;
  pf::Node* button = nullptr;
  LuaClickComponentTest() {
    // Time has to advance by the steps given to Run, or the press lengths in the tests would
    // depend on the machine's speed.
    world.clock().UseSteppedSources();
    pf::LuaCoreExport::Register(lua);
    LuaCustomExport::Register(lua);
    button = pf::Node::Create("Btn");
    pf::LuaStack<pf::Node*>::Push(lua.L(), button);
    lua_setglobal(lua.L(), "btn");
    // A table with a first element is joined with '+', another table becomes 'pointer', and a
    // userdata is shown by its name. Counting with select('#') keeps nil arguments visible, which
    // a loop up to the first nil would lose.
    EXPECT_TRUE(lua.DoString("log = {} "
                             "local function describe(tag, ...) local out = {tag} "
                             "  for i = 1, select('#', ...) do local v = select(i, ...) "
                             "    if type(v) == 'table' and v[1] then out[#out + 1] = table.concat(v, '+') "
                             "    elseif type(v) == 'table' then out[#out + 1] = 'pointer' "
                             "    elseif type(v) == 'userdata' then out[#out + 1] = v.name "
                             "    else out[#out + 1] = tostring(v) end end "
                             "  log[#log + 1] = table.concat(out, ' ') end "
                             "function onClick(...) describe('click', ...) end "
                             "function onLong(...) describe('long', ...) end",
                             "t")
                    .ok());
  }
  std::string Log() { return lua.DoString("return table.concat(log, '|')", "t").First().ToString(); }
  // Looked up on each use, because the component is expected on the button only after a script has
  // registered a handler.
  LuaClickComponent* Click() { return button->GetComponent<LuaClickComponent>(); }
  void Press(pf::Vec2 at) {
    pf::PointerEventData d;
    d.position = at;
    Click()->OnPointerDown(d);
  }
  void Release(pf::Vec2 at) {
    pf::PointerEventData d;
    d.position = at;
    Click()->OnPointerUp(d);
  }
};

// Probes both limits from each side: 9 frames of 0.1 s still click while 10 frames reach the 1 s
// delay and do not, and a move of 3 px passes while 4 px fails.
TEST_F(LuaClickComponentTest, ClickNeedsAShortStillPress) {
  ASSERT_TRUE(lua.DoString("CS.LuaClickComponent.RegisterClick(btn, onClick)", "t").ok());
  struct Case {
    const char* name;
    int frames;  // of 0.1 s, pressDelay 1 s
    float move;
    bool clicks;
  };
  const Case cases[] = {{"0.9 s, 3 px", 9, 3.0f, true},
                        {"0.9 s, 4 px", 9, 4.0f, false},
                        {"1 s", 10, 0.0f, false},
                        {"at once", 0, 0.0f, true}};
  int expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Press({100, 100});
    world.Run(c.frames, kDt);
    Release({100 + c.move, 100});
    // Adds 0 or 1, so the expected log length over the four cases runs 1, 1, 1, 2.
    expected += c.clicks;
    EXPECT_EQ(lua.DoString("return #log", "t").First().ToInteger(), expected);
  }
  EXPECT_EQ(Log(), "click Btn|click Btn");
}

TEST_F(LuaClickComponentTest, ArgumentsComeAfterTheNode) {
  ASSERT_TRUE(lua.DoString("CS.LuaClickComponent.RegisterClick(btn, onClick, 'a', 'b')", "t").ok());
  Press({0, 0});
  Release({0, 0});
  // The two extra arguments arrive together in one table, followed by the pointer data.
  EXPECT_EQ(Log(), "click Btn a+b pointer");
  // A second registration replaces the first.
  ASSERT_TRUE(lua.DoString("CS.LuaClickComponent.RegisterClick(btn.transform, onLong)", "t").ok());
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(Log(), "click Btn a+b pointer|long Btn");
  // Registering through the transform reached the component already on the node and did not add
  // another.
  EXPECT_EQ(button->GetComponents<LuaClickComponent>().size(), 1u);
}

TEST_F(LuaClickComponentTest, LongPressRepeatsUntilThePointerLeaves) {
  ASSERT_TRUE(lua.DoString("CS.LuaClickComponent.RegisterLongClick(btn, onLong, 7)", "t").ok());
  // Set after the registration, which puts the component on the button, and before the press that
  // is measured against it.
  Click()->pressDelay = 0.5f;
  Press({0, 0});
  constexpr float kStep = 1.0f / 64;  // exact in binary
  world.Run(34, kStep);  // the delay is reached at frame 32; 0.06 s not yet held past it
  EXPECT_EQ(Log(), "");
  world.Run(1, kStep);  // four frames (0.0625 s) past the delay: the first call
  // A single extra argument comes through as it is, not inside a table, and the last argument is
  // nil here.
  EXPECT_EQ(Log(), "long Btn 7 nil");
  world.Run(12, kStep);  // three more intervals
  // One call so far plus 12 / 4 = 3 more makes 4.
  EXPECT_EQ(lua.DoString("return #log", "t").First().ToInteger(), 4);
  pf::PointerEventData d;
  Click()->OnPointerExit(d);
  // Ten frames would have room for two more calls, so an unchanged count shows that the exit ended
  // the repeat.
  world.Run(10, kStep);
  EXPECT_EQ(lua.DoString("return #log", "t").First().ToInteger(), 4);
}

}  // namespace
}  // namespace hm
