/*
 * Checks how a UIEventForward on one node passes pointer events to the nodes it traces and then
 * hands the component that took a click to a Lua listener. The fixture builds the world, the Lua
 * state and the source node. Its listener writes node names into the Lua global heard, so the
 * tests can compare the C++ counters of ClickTarget with that table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "ui/link/UIEventForward.h"

namespace hm {
namespace {

struct ClickTarget : pf::Component, pf::IPointerClickHandler, pf::IEndDragHandler {
  int clicks = 0;
  int endDrags = 0;
  void OnPointerClick(pf::PointerEventData&) override { ++clicks; }
  void OnEndDrag(pf::PointerEventData&) override { ++endDrags; }
};

struct UIEventForwardTest : ::testing::Test {
  pf::World world;
  pf::LuaState lua;
  pf::Node* source = nullptr;
  UIEventForward* forward = nullptr;
  UIEventForwardTest() {
    pf::LuaCoreExport::Register(lua);
    source = pf::Node::Create("Source");
    forward = source->AddComponent<UIEventForward>();
    // The chunk leaves heard as a global and returns the listener, so later chunks run in the same
    // state can still read what it collected.
    auto r = lua.DoString("heard = {} return function(c) heard[#heard + 1] = c.gameObject.name end", "t");
    forward->SetListener("IPointerClickHandler", r.First().AsFunction());
  }
  int Heard() { return static_cast<int>(*lua.DoString("return #heard", "t").First().ToInteger()); }
};

TEST_F(UIEventForwardTest, NoTracedNodeCallsNoListener) {
  pf::PointerEventData d;
  forward->OnPointerClick(d);
  EXPECT_EQ(Heard(), 0);
}

TEST_F(UIEventForwardTest, TracedNodesGetTheEventThenLuaGetsTheComponent) {
  pf::Node* a = pf::Node::Create("A");
  pf::Node* b = pf::Node::Create("B");
  pf::Node* plain = pf::Node::Create("Plain");
  auto* ta = a->AddComponent<ClickTarget>();
  auto* tb = b->AddComponent<ClickTarget>();
  forward->StartTrace(a);
  forward->StartTrace(plain);
  forward->StartTrace(b);
  forward->StartTrace(a);  // no duplicates
  pf::PointerEventData d;
  forward->OnPointerClick(d);
  EXPECT_EQ(ta->clicks, 1);
  EXPECT_EQ(tb->clicks, 1);
  // Plain has no click handler and so adds no name; A was traced twice but is listed once, ahead
  // of B.
  EXPECT_EQ(lua.DoString("return table.concat(heard, ',')", "t").First().ToString(), "A,B");
  // Another kind without a listener still reaches the handlers.
  forward->OnEndDrag(d);
  EXPECT_EQ(ta->endDrags, 1);
  EXPECT_EQ(Heard(), 2);
  // One target is untraced and the other destroyed while still traced, so the next click must
  // reach neither. tb is not read again because its node is gone.
  forward->StopTrace(a);
  pf::DestroyImmediate(b);
  forward->OnPointerClick(d);
  EXPECT_EQ(ta->clicks, 1);
  EXPECT_EQ(Heard(), 2);
}

TEST_F(UIEventForwardTest, TracingItselfDoesNotRecurse) {
  auto* own = source->AddComponent<ClickTarget>();
  forward->StartTrace(source);  // the forwarder is the node's first click handler
  pf::PointerEventData d;
  forward->OnPointerClick(d);
  EXPECT_EQ(own->clicks, 0);
  EXPECT_EQ(Heard(), 1);  // the forwarder itself was the handler found
}

TEST_F(UIEventForwardTest, DestroyingSendsEndDragWhenAsked) {
  pf::Node* a = pf::Node::Create("A");
  auto* ta = a->AddComponent<ClickTarget>();
  forward->simulateCancelOnDestroy = true;
  forward->StartTrace(a);
  // The target outlives the source, so its counter can still be read once the forwarder is gone.
  pf::DestroyImmediate(source);
  EXPECT_EQ(ta->endDrags, 1);
}

}  // namespace
}  // namespace hm
