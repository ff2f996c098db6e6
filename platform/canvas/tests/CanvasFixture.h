#pragma once
// A 1920 x 1080 overlay canvas with a raycaster and an event system, stepped with 0.1 s frames.
#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/testkit/TestWorld.h"

namespace pf {

class CanvasFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CanvasTypes::Register();
    Screen::Reset();
    world.AttachInput();
    Node* es = Node::Create("EventSystem");
    events = es->AddComponent<EventSystem>();
    canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<RectTransform>();
    canvasNode->SetLayer(5);
    canvas = canvasNode->AddComponent<Canvas>();
    canvasNode->AddComponent<GraphicRaycaster>();
  }
  void TearDown() override {
    Input::Reset();
    Screen::Reset();
  }

  // A UI node at a rectangle given by its lower-left corner and size in the parent's pixels
  // (parents anchored at their lower left).
  RectTransform* Box(const char* name, Node* parent, Rect r) {
    Node* n = Node::Create(name, parent);
    auto* rt = n->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(r.size());
    rt->SetAnchoredPosition(r.position());
    return rt;
  }
  Image* ImageBox(const char* name, Node* parent, Rect r) { return Box(name, parent, r)->node()->AddComponent<Image>(); }

  void Tap(Vec2 p, int finger = 0) {
    Input::BeginTouch(finger, p);
    Input::EndTouch(finger, p);
    world.Frames(3);
  }

  TestWorld world{0.1f};
  EventSystem* events = nullptr;
  Node* canvasNode = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace pf
