/*
 * Checks the order in which a UIEvent calls its listeners and how EventTrigger hands pointer, drag
 * and select events to the entries added for each kind. The trigger tests log every callback by
 * name while simulated touches run through the canvas fixture, then compare the log with the exact
 * expected sequence. Copying is covered too: the new node has a trigger, but its entry list is
 * empty.
 */
#include "platform/canvas/EventTrigger.h"

#include <string>
#include <vector>

#include "CanvasFixture.h"

namespace pf {
namespace {

TEST(UIEventTest, LayoutListenersRunFirstAndSurviveRemoval) {
  UIEvent<int> e;
  std::vector<std::string> got;
  const int runtime = e.AddListener([&](int v) { got.push_back("run" + std::to_string(v)); });
  const int layout = e.AddPersistentListener([&](int v) { got.push_back("layout" + std::to_string(v)); });
  e.AddListener([&](int v) { got.push_back("late" + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_EQ(got, (std::vector<std::string>{"layout1", "run1", "late1"}));
  // A persistent listener can't be removed by its id. RemoveAllListeners spares it as well and
  // drops only "late" here, so one of the three listeners is left.
  EXPECT_FALSE(e.RemoveListener(layout));
  EXPECT_TRUE(e.RemoveListener(runtime));
  e.RemoveAllListeners();
  EXPECT_EQ(e.listenerCount(), 1);
  EXPECT_EQ(e.persistentListenerCount(), 1);
  got.clear();
  e.Invoke(2);
  EXPECT_EQ(got, (std::vector<std::string>{"layout2"}));
}

class EventTriggerTest : public CanvasFixture {};

TEST_F(EventTriggerTest, EachEventReachesTheEntriesOfItsKindInListOrder) {
  Node* n = ImageBox("Area", canvasNode, {100, 100, 200, 200})->node();
  auto* trigger = n->AddComponent<EventTrigger>();
  std::vector<std::string> got;
  auto add = [&](EventTriggerType kind, std::string name) {
    // The name is captured by value because the callback outlives this call of add; the log is
    // captured by reference and lives as long as the test.
    trigger->AddEntry(kind)->callback.AddListener([&got, name](BaseEventData& d) {
      // Select is sent with a plain BaseEventData, so the cast gives null and the name is logged
      // without a position.
      auto* p = dynamic_cast<PointerEventData*>(&d);
      got.push_back(name + (p ? "@" + std::to_string(static_cast<int>(p->position.x)) : ""));
    });
  };
  add(EventTriggerType::PointerDown, "down");
  add(EventTriggerType::PointerUp, "up");
  add(EventTriggerType::PointerClick, "click");
  add(EventTriggerType::PointerDown, "down2");
  add(EventTriggerType::BeginDrag, "begin");
  add(EventTriggerType::Drag, "drag");
  add(EventTriggerType::EndDrag, "end");
  add(EventTriggerType::Select, "select");

  Tap({150, 150});
  EXPECT_EQ(got, (std::vector<std::string>{"down@150", "down2@150", "up@150", "click@150"}));

  got.clear();
  Input::BeginTouch(0, {150, 150});
  // Each touch step gets its own frame, so press, move and release are handled apart. The single
  // move of 30 units produces both the begin and the first drag.
  world.Frames(1);
  Input::MoveTouch(0, {180, 150});
  world.Frames(1);
  Input::EndTouch(0, {180, 150});
  world.Frames(1);
  // The trigger took both the press and the drag, so the release still clicks.
  EXPECT_EQ(got, (std::vector<std::string>{"down@150", "down2@150", "begin@180", "drag@180", "up@180", "click@180",
                                           "end@180"}));

  got.clear();
  BaseEventData base;
  trigger->OnSelect(base);
  EXPECT_EQ(got, (std::vector<std::string>{"select"}));
}

TEST_F(EventTriggerTest, ACopyStartsWithoutEntries) {
  Node* n = Box("Area", canvasNode, {0, 0, 10, 10})->node();
  n->AddComponent<EventTrigger>()->AddEntry(EventTriggerType::PointerDown);
  Node* copy = Instantiate(*n, canvasNode);
  ASSERT_NE(copy->GetComponent<EventTrigger>(), nullptr);
  EXPECT_TRUE(copy->GetComponent<EventTrigger>()->triggers.empty());
}

}  // namespace
}  // namespace pf
