#include <gtest/gtest.h>

#include "foundation/events/OnCommonTipsArgs.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/EventComponent.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/lua/LuaCustomExport.h"

namespace hm {
namespace {

TEST(LuaEventExportTest, LuaFunctionsSubscribeAndUnsubscribeByIdentity) {
  pf::World world;
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  LuaCustomExport::Register(lua);
  pf::Node* n = pf::Node::Create("Event");
  auto* bus = n->AddComponent<pf::EventComponent>();
  lua_State* L = lua.L();
  pf::LuaStack<pf::EventComponent*>::Push(L, bus);
  lua_setglobal(L, "bus");

  auto r = lua.DoString(
      "got = {} function onTip(sender, e) got[#got + 1] = tostring(sender) .. ' ' .. e.Id end "
      "bus:Subscribe(30000, onTip) bus:Subscribe(30000, onTip) bus:Subscribe('tag', onTip) "
      "return bus:Check(30000, onTip)",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.First().ToBoolean());
  EXPECT_EQ(bus->EventHandlerCount(30000), 1u);  // the same function twice is one handler

  bus->FireNow(nullptr, OnCommonTipsArgs::Create("hello"));
  EXPECT_EQ(lua.DoString("return table.concat(got, ',')", "t").First().ToString(), "nil 30000");

  ASSERT_TRUE(lua.DoString("bus:Unsubscribe(30000, onTip) bus:Unsubscribe('tag', onTip)", "t").ok());
  EXPECT_EQ(bus->EventHandlerCount(), 0u);
  bus->FireNow(nullptr, OnCommonTipsArgs::Create("again"));
  EXPECT_EQ(lua.DoString("return #got", "t").First().ToInteger(), 1);
}

}  // namespace
}  // namespace hm
