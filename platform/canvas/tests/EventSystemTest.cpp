/*
 * Drives the event system with simulated touches and mouse moves on the fixture's canvas, and
 * checks which nodes are hit and which handlers run in what order. Hit tests call RaycastAll
 * directly; the other tests feed input, step the world and then read recorder logs or click
 * counts. Rectangles are in canvas pixels from the lower left, so the points used can be checked
 * against them by hand.
 */
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/ExecuteEvents.h"
#include "platform/canvas/RectMask2D.h"

namespace pf {
namespace {

// Records the pointer events it gets, by kind.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IDropHandler {
  std::vector<std::string> log;
  Vec2 lastDragPosition;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
  void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    log.push_back("drag");
    // Kept apart from the log so a test can check that a drag event carries the position of the
    // latest move.
    lastDragPosition = e.position;
  }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
  void OnDrop(PointerEventData&) override { log.push_back("drop"); }
};

using Events = std::vector<std::string>;

class EventSystemTest : public CanvasFixture {};

TEST_F(EventSystemTest, HitsAreSortedBySortingOrderThenDrawOrder) {
  ImageBox("back", canvasNode, {100, 100, 200, 200});
  ImageBox("front", canvasNode, {150, 150, 200, 200});  // later sibling: drawn on top
  // A nested canvas that overrides sorting comes first despite being drawn earlier.
  RectTransform* popup = Box("popup", canvasNode, {0, 0, 400, 400});
  // As first sibling the popup would come last by draw order alone, so its lead below must come
  // from the sorting order.
  popup->node()->SetSiblingIndex(0);
  auto* popupCanvas = popup->node()->AddComponent<Canvas>();
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = 5;
  popup->node()->AddComponent<GraphicRaycaster>();
  ImageBox("dialog", popup->node(), {180, 180, 10, 10});

  auto names = [&](Vec2 p) {
    std::vector<std::string> out;
    for (const auto& r : events->RaycastAll(p)) out.push_back(r.node->name());
    return out;
  };
  // The point lies in all three images: back spans 100 to 300, front 150 to 350 and dialog 180 to
  // 190 on both axes.
  EXPECT_EQ(names({185, 185}), (std::vector<std::string>{"dialog", "front", "back"}));
  EXPECT_EQ(names({120, 120}), (std::vector<std::string>{"back"}));
  EXPECT_TRUE(names({1000, 1000}).empty());

  // A negative order puts the popup's canvas below the outer one, and its hit moves from first to
  // last.
  popupCanvas->sortingOrder = -1;
  EXPECT_EQ(names({185, 185}), (std::vector<std::string>{"front", "back", "dialog"}));
}

TEST_F(EventSystemTest, CanvasGroupsAndMasksFilterHits) {
  Image* under = ImageBox("under", canvasNode, {0, 0, 500, 500});
  RectTransform* panel = Box("panel", canvasNode, {0, 0, 500, 500});
  auto* group = panel->node()->AddComponent<CanvasGroup>();
  ImageBox("over", panel->node(), {0, 0, 300, 300});
  // Gives the name of the topmost hit, or an empty string when nothing is hit.
  auto first = [&](Vec2 p) {
    auto hits = events->RaycastAll(p);
    return hits.empty() ? std::string() : hits.front().node->name();
  };
  EXPECT_EQ(first({10, 10}), "over");
  group->blocksRaycasts = false;  // touches pass through the panel
  EXPECT_EQ(first({10, 10}), "under");
  group->blocksRaycasts = true;
  group->alpha = 0;  // invisible but still blocking
  EXPECT_EQ(first({10, 10}), "over");

  // Clipped to the panel's mask rectangle.
  panel->SetSizeDelta({100, 100});
  panel->node()->AddComponent<RectMask2D>();
  EXPECT_EQ(first({50, 50}), "over");
  // The point is inside "over", which is still 300 wide and high, but outside the panel's 100 x
  // 100 mask, so the hit falls to the image behind.
  EXPECT_EQ(first({200, 200}), "under");

  // With "over" clipped away at this point and "under" no longer a target, nothing is left to hit.
  under->raycastTarget = false;
  EXPECT_EQ(first({200, 200}), "");
  // At (50, 50) "over" was hit a moment ago, so the empty result comes from the disabled
  // raycaster.
  canvasNode->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_EQ(first({50, 50}), "");
}

TEST_F(EventSystemTest, TapClicksAButtonThroughTheTopmostHit) {
  Image* img = ImageBox("btn", canvasNode, {100, 100, 200, 80});
  auto* button = img->node()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // Sits at 110 to 160 across and 110 to 130 up in canvas pixels, as its rectangle is relative to
  // the button.
  Image* label = ImageBox("label", img->node(), {10, 10, 50, 20});  // child graphic without a handler

  Tap({120, 120});  // on the label: the click bubbles to the button
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events->currentSelectedGameObject(), img->node());
  Tap({500, 500});  // outside: nothing, and the selection is dropped
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);

  button->interactable = false;
  // This point is above the label, so the button's own image is hit and the click is refused by
  // the button's state.
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  // Switched back on so that the next refusal can only come from the canvas group.
  button->interactable = true;
  img->node()->AddComponent<CanvasGroup>()->interactable = false;
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  (void)label;
}

TEST_F(EventSystemTest, DragStartsOnlyPastTheThreshold) {
  Image* img = ImageBox("pad", canvasNode, {0, 0, 600, 600});
  auto* rec = img->node()->AddComponent<Recorder>();
  events->pixelDragThreshold = 10;

  // A move of 9 px stays a click.
  Input::BeginTouch(1, {100, 100});
  // One pixel short of the threshold of 10.
  Input::MoveTouch(1, {109, 100});
  Input::EndTouch(1);
  world.Run(4, 0.1f);
  EXPECT_EQ(rec->log, (Events{"enter", "down", "up", "click", "exit"}));

  // A move of 12 px begins a drag. The pressed node is its own drag handler, so the release
  // still clicks it (a press handled elsewhere is cancelled instead, see below).
  rec->log.clear();
  Input::BeginTouch(1, {100, 100});
  Input::MoveTouch(1, {106, 100});
  // The distance counts from the press, not from the previous move: this step is 6 px long, like
  // the one before, but ends 12 px from the press and so begins the drag.
  Input::MoveTouch(1, {112, 100});
  Input::MoveTouch(1, {150, 120});
  Input::EndTouch(1);
  world.Run(6, 0.1f);
  // The move to 106 leaves no entry. The move to 112 gives both "begin" and the first "drag", and
  // the move to 150 gives the second.
  EXPECT_EQ(rec->log, (Events{"enter", "down", "begin", "drag", "drag", "up", "click", "end", "exit"}));
  EXPECT_EQ(rec->lastDragPosition, Vec2(150, 120));
}

TEST_F(EventSystemTest, DragOfAParentPressHandlerCancelsTheChildPress) {
  // The press goes to the child button, the drag to the list behind it (a scroll view).
  Image* list = ImageBox("list", canvasNode, {0, 0, 600, 600});
  // The recorder handles presses too, but the button is nearer to the hit and takes the press. The
  // button has no drag handler, so the drag goes up to the list.
  auto* listRec = list->node()->AddComponent<Recorder>();
  Image* item = ImageBox("item", list->node(), {0, 0, 600, 100});
  auto* button = item->node()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  Input::BeginTouch(2, {50, 50});
  Input::MoveTouch(2, {50, 80});
  Input::EndTouch(2);
  world.Run(4, 0.1f);
  EXPECT_EQ(clicks, 0);
  // The cancelled press must also leave the button's pressed state, not just skip the click.
  EXPECT_FALSE(button->isPointerDown());
  Events drags;
  // Leaves out hover entries, which the recorder logs as well and which do not matter here.
  for (const auto& e : listRec->log)
    if (e == "begin" || e == "drag" || e == "end") drags.push_back(e);
  EXPECT_EQ(drags, (Events{"begin", "drag", "end"}));
}

TEST_F(EventSystemTest, AHandlerMayDisableTheEventSystem) {
  Image* img = ImageBox("btn", canvasNode, {0, 0, 100, 100});
  auto* button = img->node()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] {
    ++clicks;
    events->SetEnabled(false);
  });
  // Both fingers are down on the same button before either lifts, so a second press is outstanding
  // when the first click disables the system.
  Input::BeginTouch(0, {50, 50});
  Input::BeginTouch(1, {60, 60});
  Input::EndTouch(0);
  Input::EndTouch(1);
  world.Run(3, 0.1f);
  EXPECT_EQ(clicks, 1);  // the second finger's release came after the system was off
  // A complete tap made while the system is off must not count either.
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
  events->SetEnabled(true);
  Tap({50, 50});
  // Exactly 2 shows that neither the second finger's press nor the tap made while off is replayed
  // after enabling.
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, MouseHoverEntersAndExitsUpToTheCommonParent) {
  Image* outer = ImageBox("outer", canvasNode, {0, 0, 400, 400});
  auto* outerRec = outer->node()->AddComponent<Recorder>();
  Image* a = ImageBox("a", outer->node(), {0, 0, 100, 100});
  auto* aRec = a->node()->AddComponent<Recorder>();
  // Leaves a gap of 100 px to "a" and shares its parent, so moving from one to the other never
  // leaves "outer".
  Image* b = ImageBox("b", outer->node(), {200, 0, 100, 100});
  auto* bRec = b->node()->AddComponent<Recorder>();

  Input::MoveMouse({50, 50});
  // Stepping after each move makes the system see every position; moves without a step between
  // them could hide the stop over "a".
  world.Step(0.1f);
  Input::MoveMouse({250, 50});
  world.Step(0.1f);
  // Outside "outer", so this move exits both "b" and its parent.
  Input::MoveMouse({1500, 900});
  world.Step(0.1f);
  EXPECT_EQ(aRec->log, (Events{"enter", "exit"}));
  EXPECT_EQ(bRec->log, (Events{"enter", "exit"}));
  EXPECT_EQ(outerRec->log, (Events{"enter", "exit"}));  // stayed entered while moving from a to b
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, CameraCanvasHitsThroughItsCamera) {
  Node* camNode = Node::Create("UICamera");
  camNode->transform()->SetPosition({0, 0, -50});
  // A tilted and shifted camera makes the canvas plane differ from the world axes, so hits come
  // out right only if the camera's view is taken into account.
  camNode->transform()->SetEulerAngles({10, 20, 0});
  auto* cam = camNode->AddComponent<Camera>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  // Places the canvas in front of the camera now, before its corners are read.
  Canvas::ForceUpdateCanvases();
  // The canvas fills the view: its lower left corner is at the screen's.
  auto corners = canvas->rectTransform()->GetWorldCorners();
  Vec3 s = cam->WorldToScreenPoint(corners[0]);
  EXPECT_NEAR(s.x, 0, 1e-2f);
  EXPECT_NEAR(s.y, 0, 1e-2f);
  // The depth of a screen point is its distance along the view direction, which has to match the
  // canvas's plane distance.
  EXPECT_NEAR(s.z, canvas->planeDistance, 1e-2f);

  Image* img = ImageBox("btn", canvasNode, {1500, 800, 100, 100});
  auto* button = img->node()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Tap({1550, 850});
  // The button spans 1500 to 1600 across, so this tap is 50 px to its left and only the first one
  // counts.
  Tap({1450, 850});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace pf
