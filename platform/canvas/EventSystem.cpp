/*
 * Turns each frame's touch or mouse state into handler calls on nodes. Of the enabled systems only
 * the one enabled last runs, from its input phase hook. Process guards Run, which updates the
 * canvases, serves the selected node and then handles either the touches or the mouse. A pointer
 * is raycast first, because the press, move and drag steps that follow work from its current hit.
 * What must last between frames, such as the pressed, dragged and hovered nodes, sits in one
 * PointerEventData per pointer id.
 */
#include "platform/canvas/EventSystem.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/ExecuteEvents.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Input.h"

namespace pf {
namespace {

std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> v;
  return v;
}

// Sorts the frontmost hit first. Between canvases, one without a camera beats one with, then the
// higher camera depth wins. After that come sorting order, depth, distance and finally gathering
// order. Depth counts only under the same root: there, on one canvas, sortingOrder 5 with depth 1
// still beats sortingOrder 0 with depth 90.
bool Before(const RaycastResult& a, const RaycastResult& b) {
  Camera* ac = a.camera.Get();
  Camera* bc = b.camera.Get();
  if (a.canvas.Get() != b.canvas.Get()) {
    if (!ac != !bc) return !ac;
    if (ac && bc && ac != bc && ac->depth != bc->depth) return ac->depth > bc->depth;
  }
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.rootId == b.rootId && a.depth != b.depth) return a.depth > b.depth;
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.index < b.index;
}

double Now() {
  World* w = World::Current();
  return w ? w->clock().unscaledTime() : 0.0;
}

// Nearest node that is an ancestor of both, where a node counts as its own ancestor; null when
// they share no tree.
Node* CommonRoot(Node* a, Node* b) {
  for (Node* x = a; x; x = x->parent())
    for (Node* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().back(); }

void EventSystem::OnEnable() {
  Enabled().push_back(this);
  if (World* w = World::Current()) {
    // Each enabled system has its own hook, so the check keeps all but the current one idle.
    hook_ = w->OnPhase(FramePhase::Input, [this] {
      if (current() == this) Process();
    });
  }
}

void EventSystem::OnDisable() {
  hook_.Reset();
  auto& v = Enabled();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // Handlers run with references into the pointer table; it is dropped once they are done.
  if (processing_) {
    dropPointers_ = true;
  } else {
    pointers_.clear();
  }
}

void EventSystem::SetSelectedGameObject(Node* node) {
  BaseEventData data;
  SetSelectedGameObject(node, data);
}

void EventSystem::SetSelectedGameObject(Node* node, BaseEventData& data) {
  // Refuses a selection change made from inside OnDeselect or OnSelect, which would otherwise nest
  // within the one under way.
  if (selecting_) {
    Log::Error(Cat("[EventSystem.SetSelectedGameObject] Attempting to select ", node ? node->name() : "null",
                   " while already selecting an object."));
    return;
  }
  if (node == selected_.Get()) return;
  selecting_ = true;
  ExecuteEvents::Execute(selected_.Get(), data, &IDeselectHandler::OnDeselect);
  // Changed between the two calls, so OnDeselect still sees the old selection and OnSelect already
  // sees the new one.
  selected_ = node;
  ExecuteEvents::Execute(node, data, &ISelectHandler::OnSelect);
  selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results.clear();
  for (Canvas* c : Canvas::allCanvases()) {
    if (!c->node()) continue;
    for (GraphicRaycaster* r : c->node()->GetComponents<GraphicRaycaster>()) {
      if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
    }
  }
  // Other sources (toolkit panels) after the canvases, in the order they were made.
  const std::vector<BaseRaycaster*> sources = BaseRaycaster::all();
  // Graphic raycasters were already asked through their canvases; skipping them here avoids double
  // hits.
  for (BaseRaycaster* s : sources) {
    if (dynamic_cast<GraphicRaycaster*>(s) == nullptr && s->raycastEnabled()) s->Raycast(eventData, results);
  }
  // Numbered before sorting, so that Before can use the gathering order as its last tie-break.
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
  std::stable_sort(results.begin(), results.end(), Before);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
  PointerEventData d;
  d.position = screenPoint;
  std::vector<RaycastResult> out;
  RaycastAll(d, out);
  return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.Get() != nullptr;
}

// The created flag lets callers seed the position, so that a new pointer starts with a zero delta.
PointerEventData& EventSystem::Pointer(int id, bool& created) {
  auto it = pointers_.find(id);
  created = it == pointers_.end();
  if (created) {
    it = pointers_.emplace(id, PointerEventData{}).first;
    it->second.pointerId = id;
  }
  return it->second;
}

RaycastResult EventSystem::FirstHit(const PointerEventData& d) const {
  std::vector<RaycastResult> hits;
  RaycastAll(d, hits);
  return hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::Process() {
  // A handler that calls Process again gets no nested run.
  if (processing_) return;
  processing_ = true;
  Run();
  processing_ = false;
  if (dropPointers_) {
    dropPointers_ = false;
    pointers_.clear();
  }
}

void EventSystem::Run() {
  if (World* w = World::Current()) Input::BeginFrame(w->clock().frameCount(), w->clock().unscaledDeltaTime());
  Canvas::ForceUpdateCanvases();
  // A handler that marks this event used keeps Return and Escape from also being sent as submit
  // and cancel in this frame.
  const bool used = SendUpdateSelected();
  if (!used && sendNavigationEvents && selected_) {
    BaseEventData data;
    if (Input::GetKeyDown(KeyCode::Return)) ExecuteEvents::Execute(selected_.Get(), data, &ISubmitHandler::OnSubmit);
    if (Input::GetKeyDown(KeyCode::Escape)) ExecuteEvents::Execute(selected_.Get(), data, &ICancelHandler::OnCancel);
  }
  // The handlers above may have disabled this system.
  if (!isActiveAndEnabled()) return;
  if (Input::touchCount() > 0) {
    ProcessTouches();
  } else if (Input::mousePresent()) {
    ProcessMouse();
  }
}

bool EventSystem::SendUpdateSelected() {
  if (!selected_) return false;
  BaseEventData data;
  ExecuteEvents::Execute(selected_.Get(), data, &IUpdateSelectedHandler::OnUpdateSelected);
  return data.used();
}

void EventSystem::ProcessTouches() {
  for (const Touch& t : Input::touches()) {
    const bool pressed = t.phase == TouchPhase::Began;
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    bool created = false;
    PointerEventData& d = Pointer(t.fingerId, created);
    d.Reset();
    // A new touch gets a zero delta; a later move from (10,10) to (13,14) gives (3,4).
    if (pressed || created) d.position = t.position;
    d.delta = t.position - d.position;
    d.position = t.position;
    d.scrollDelta = Vec2::zero();
    d.button = InputButton::Left;
    // A canceled touch gets an empty hit, so its release does not take whatever lies beneath as a
    // click or drop target.
    d.pointerCurrentRaycast = t.phase == TouchPhase::Canceled ? RaycastResult{} : FirstHit(d);
    ProcessPress(d, pressed, released, true);
    if (!isActiveAndEnabled()) return;
    if (released) {
      // Dropped on release, so a later touch with the same finger id starts from a fresh record.
      pointers_.erase(t.fingerId);
    } else {
      ProcessMove(d);
      ProcessDrag(d);
    }
  }
}

void EventSystem::ProcessMouse() {
  bool created = false;
  // Unlike a touch record, this one outlives the release, so lastPress and clickTime are still
  // there for counting the next click.
  PointerEventData& d = Pointer(kMousePointerId, created);
  const Vec2 pos(Input::mousePosition());
  d.Reset();
  if (created) d.position = pos;
  d.delta = pos - d.position;
  d.position = pos;
  d.scrollDelta = Input::mouseScrollDelta();
  d.button = InputButton::Left;
  d.pointerCurrentRaycast = FirstHit(d);
  ProcessPress(d, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
  ProcessMove(d);
  ProcessDrag(d);
  if (d.scrollDelta.sqrMagnitude() > 0) {
    ExecuteEvents::ExecuteHierarchy(d.pointerCurrentRaycast.node.Get(), d, &IScrollHandler::OnScroll);
  }
}

// Remembers the outgoing press in lastPress, but never a null one. Pressing A and releasing leaves
// lastPress at A, so a second press on A within kDoubleClickTime raises clickCount to 2.
void EventSystem::SetPress(PointerEventData& d, Node* press) {
  if (d.pointerPress.Get() != press && d.pointerPress) d.lastPress = d.pointerPress;
  d.pointerPress = press;
}

void EventSystem::ProcessPress(PointerEventData& d, bool pressed, bool released, bool touch) {
  Node* over = d.pointerCurrentRaycast.node.Get();
  if (pressed) {
    d.eligibleForClick = true;
    d.delta = Vec2::zero();
    d.dragging = false;
    // Set before OnInitializePotentialDrag is sent, so that handler can clear it and let the drag
    // begin on the first movement.
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over, d);
    // A touch has no hover before it lands, so enter is sent here to come ahead of OnPointerDown.
    if (touch && d.pointerEnter.Get() != over) HandlePointerExitAndEnter(d, over);
    Node* newPressed = ExecuteEvents::ExecuteHierarchy(over, d, &IPointerDownHandler::OnPointerDown);
    // With no taker for the down event, the click handler becomes the press target, so the release
    // can still click it.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const double now = Now();
    if (newPressed && newPressed == d.lastPress.Get()) {
      d.clickCount = now - d.clickTime < kDoubleClickTime ? d.clickCount + 1 : 1;
    } else {
      d.clickCount = 1;
    }
    d.clickTime = now;
    SetPress(d, newPressed);
    d.rawPointerPress = over;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (d.pointerDrag)
      ExecuteEvents::Execute(d.pointerDrag.Get(), d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
  if (released) {
    ExecuteEvents::Execute(d.pointerPress.Get(), d, &IPointerUpHandler::OnPointerUp);
    Node* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to resolve to the same handler that was pressed. A drop is tried
    // only when no click was sent, and it precedes OnEndDrag.
    if (d.pointerPress && d.pointerPress.Get() == clickHandler && d.eligibleForClick) {
      ExecuteEvents::Execute(d.pointerPress.Get(), d, &IPointerClickHandler::OnPointerClick);
    } else if (d.pointerDrag && d.dragging) {
      ExecuteEvents::ExecuteHierarchy(over, d, &IDropHandler::OnDrop);
    }
    d.eligibleForClick = false;
    SetPress(d, nullptr);
    d.rawPointerPress = nullptr;
    if (d.pointerDrag && d.dragging) ExecuteEvents::Execute(d.pointerDrag.Get(), d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag = nullptr;
    // A lifted finger hovers over nothing, while the mouse moves its hover to the node now under
    // it.
    if (touch) {
      HandlePointerExitAndEnter(d, nullptr);
    } else if (over != d.pointerEnter.Get()) {
      HandlePointerExitAndEnter(d, nullptr);
      HandlePointerExitAndEnter(d, over);
    }
  }
}

void EventSystem::ProcessMove(PointerEventData& d) {
  // Runs even for a pointer at rest, because the node beneath it can change without pointer
  // movement.
  HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.node.Get());
  if (!d.IsPointerMoving()) return;
  // Iterates over a copy, so changes to the hover list during the calls cannot invalidate the
  // loop.
  const auto hovered = d.hovered;
  for (const auto& h : hovered) ExecuteEvents::Execute(h.Get(), d, &IPointerMoveHandler::OnPointerMove);
}

void EventSystem::ProcessDrag(PointerEventData& d) {
  if (!d.IsPointerMoving() || !d.pointerDrag) return;
  if (!d.dragging) {
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths to avoid a root: with a threshold of 10, a move of (6,8) gives 36 +
    // 64 = 100 and starts the drag.
    if (!d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold) {
      ExecuteEvents::Execute(d.pointerDrag.Get(), d, &IBeginDragHandler::OnBeginDrag);
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // When the drag belongs to another node than the press, the pressed one gets its up event now
  // and loses the click.
  if (d.pointerPress.Get() != d.pointerDrag.Get()) {
    ExecuteEvents::Execute(d.pointerPress.Get(), d, &IPointerUpHandler::OnPointerUp);
    d.eligibleForClick = false;
    SetPress(d, nullptr);
    d.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute(d.pointerDrag.Get(), d, &IDragHandler::OnDrag);
}

// Sends exits from the old node upwards and enters from the new one upwards, both stopping below
// their common ancestor. Moving from A to its sibling B exits A and enters B while the parent
// hears nothing; moving from A to its parent only exits A.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, Node* newEnter) {
  auto removeHovered = [&](Node* n) {
    d.hovered.erase(std::remove_if(d.hovered.begin(), d.hovered.end(),
                                   [&](const Ref<Node>& r) { return r.Get() == n || !r; }),
                    d.hovered.end());
  };
  // Without an old or a new node there is no path to compare, so all nodes in the hover list get
  // the exit. This also covers an entered node that has since been destroyed.
  if (!newEnter || !d.pointerEnter) {
    const auto hovered = d.hovered;
    for (const auto& h : hovered) ExecuteEvents::Execute(h.Get(), d, &IPointerExitHandler::OnPointerExit);
    d.hovered.clear();
    if (!newEnter) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  if (d.pointerEnter.Get() == newEnter) return;
  Node* root = CommonRoot(d.pointerEnter.Get(), newEnter);
  for (Node* t = d.pointerEnter.Get(); t && t != root; t = t->parent()) {
    ExecuteEvents::Execute(t, d, &IPointerExitHandler::OnPointerExit);
    removeHovered(t);
  }
  d.pointerEnter = newEnter;
  for (Node* t = newEnter; t && t != root; t = t->parent()) {
    ExecuteEvents::Execute(t, d, &IPointerEnterHandler::OnPointerEnter);
    d.hovered.push_back(t);
  }
}

// Only clears the selection, when the press resolves to a different select handler or to none; it
// never selects the new node.
void EventSystem::DeselectIfSelectionChanged(Node* currentOver, BaseEventData& data) {
  Node* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
  if (handler != selected_.Get()) SetSelectedGameObject(nullptr, data);
}

}  // namespace pf
