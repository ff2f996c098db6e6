#pragma once
// Turns the frame's touches (or, without touches, the mouse once one is used) into UI events: it hit-tests the
// canvases (RaycastAll) and sends enter/exit, down/up/click, potential-drag/begin/drag/end and
// drop, move and scroll to the handlers under the pointer, and selection, update-selected,
// submit (Return) and cancel (Escape) to the selected node. A drag begins once the pointer
// has moved pixelDragThreshold pixels from where it went down (handlers may switch the
// threshold off in their potential-drag step). Runs in the Input phase of the current world;
// only the most recently enabled event system works.
#include <map>
#include <vector>

#include "platform/canvas/PointerEventData.h"
#include "platform/core/Component.h"
#include "platform/core/PhaseHook.h"

namespace pf {

class EventSystem : public Component {
 public:
  static constexpr int kMousePointerId = -1;
  static constexpr double kDoubleClickTime = 0.3;


  static EventSystem* current();

  int pixelDragThreshold = 10;
  bool sendNavigationEvents = true;

  Node* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(Node* node);
  void SetSelectedGameObject(Node* node, BaseEventData& data);
  bool alreadySelecting() const { return selecting_; }

  // Hits at the pointer's position from every enabled ray-cast source (the canvases'
  // raycasters, then the other BaseRaycasters such as toolkit panels, which report as overlay
  // hits with their sort order), nearest first: overlay canvases before camera ones, then
  // higher camera depth, higher sorting order, later draw order within a root canvas, and
  // shorter distance.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
  // A pointer (a finger id, or the mouse) is over a UI node.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;

  // One frame of UI input.
  void Process();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Run();
  PointerEventData& Pointer(int id, bool& created);
  RaycastResult FirstHit(const PointerEventData& d) const;
  void ProcessTouches();
  void ProcessMouse();
  void ProcessPress(PointerEventData& d, bool pressed, bool released, bool touch);
  void ProcessMove(PointerEventData& d);
  void ProcessDrag(PointerEventData& d);
  void HandlePointerExitAndEnter(PointerEventData& d, Node* newEnter);
  void DeselectIfSelectionChanged(Node* currentOver, BaseEventData& data);
  bool SendUpdateSelected();
  void SetPress(PointerEventData& d, Node* press);

  std::map<int, PointerEventData> pointers_;
  Ref<Node> selected_;
  bool selecting_ = false;
  bool processing_ = false;
  bool dropPointers_ = false;  // disabled by a handler during Process
  PhaseHook hook_;
};

}  // namespace pf
