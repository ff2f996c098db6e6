#pragma once
// A panel: the root of one element tree, its update and its events.
//
// Update() (each frame in the LateUpdate phase of the world it was made in) runs, in order: the
// focused text field's typed text, the scheduler items of the elements in the panel, the position
// animations, the style pass (style sheets under inline styles, transitions), the layout pass
// (when something changed) with one GeometryChangedEvent per element whose layout changed, and
// the repaint pass (the content generation of each element marked dirty, whose style changed or
// whose layout changed).
//
// As a BaseRaycaster it takes part in the canvas EventSystem: a hit is the topmost pickable
// element under the pointer, reported as an overlay hit with the panel's sort order on the node
// of the UIDocument that shows it; that document turns the EventSystem's pointer calls into the
// panel's PointerDown/PointerMove/PointerUp.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/BaseRaycaster.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/PhaseHook.h"
#include "platform/core/Ref.h"
#include "platform/toolkit/PanelSettings.h"
#include "platform/toolkit/VisualElement.h"

namespace pf::tk {

// `panel`: what elements and scripts see of their panel.
class IPanel {
 public:
  virtual ~IPanel() = default;
  virtual VisualElement* visualTree() const = 0;
  virtual VisualElement* Pick(Vec2 panelPoint) const = 0;
  virtual VisualElement* focusedElement() const = 0;
};

class Panel : public Object, public IPanel, public BaseRaycaster {
 public:
  explicit Panel(std::string name = "Panel");
  ~Panel() override;

  VisualElement* visualTree() const override { return root_.get(); }
  PanelSettings& settings() { return settings_; }
  void SetSettings(const PanelSettings& s);
  int sortingOrder() const { return static_cast<int>(settings_.sortingOrder); }

  // Panel size and scale from the settings and the screen.
  float scale() const;
  Vec2 size() const;
  // Screen pixels (origin bottom left) to panel units (origin top left) and back.
  Vec2 ScreenToPanel(Vec2 screen) const;
  Vec2 PanelToScreen(Vec2 panelPoint) const;

  // Time in ms the scheduler, transitions and animations run on (the world clock's unscaled
  // time; a panel without a world starts at 0 and moves only by AdvanceTime).
  double timeMs() const;
  void AdvanceTime(double ms) { ownTimeMs_ += ms; }

  void Update();
  // The style and layout passes alone, when something is dirty.
  void ValidateLayout();
  void MarkStyleDirty() { styleDirty_ = true; }
  void MarkLayoutDirty() { layoutDirty_ = true; }
  bool layoutDirty() const { return styleDirty_ || layoutDirty_; }

  // Events ------------------------------------------------------------------------------------
  // Dispatches now, along the target's path in this panel.
  void SendEvent(EventBase& e);
  VisualElement* Pick(Vec2 panelPoint) const override;
  std::vector<VisualElement*> PickAll(Vec2 panelPoint) const;

  // Pointers (panel coordinates). Down on an element focuses it (or its focusable ancestor).
  void PointerDown(int pointerId, Vec2 panelPoint, int clickCount = 1);
  void PointerMove(int pointerId, Vec2 panelPoint);
  void PointerUp(int pointerId, Vec2 panelPoint);
  void PointerCancel(int pointerId);
  // The pointer left the panel (no element is under it any more).
  void PointerLeave(int pointerId);

  VisualElement* GetCapturingElement(int pointerId) const;
  void CapturePointer(VisualElement* e, int pointerId);
  void ReleasePointer(VisualElement* e, int pointerId);

  VisualElement* focusedElement() const override { return focused_.Get(); }
  void Focus(VisualElement* e);

  // Documents ---------------------------------------------------------------------------------
  // Hosts root under the panel root, placed by sortingOrder among the other documents' roots;
  // hits on root's tree are reported on node.
  void AttachDocument(VisualElement* root, Node* node, float sortingOrder);
  void DetachDocument(VisualElement* root);
  Node* NodeOf(const VisualElement* e) const;

  // BaseRaycaster.
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const override;
  bool raycastEnabled() const override;

  // The panel of the settings asset key (made on first use); documents naming the same key share it.
  static Panel* ForSettings(const std::string& key, const PanelSettings& settings);
  static const std::vector<Panel*>& all();

 private:
  friend class VisualElement;
  struct PointerState {
    Ref<VisualElement> pressed;
    Ref<VisualElement> over;
    Vec2 position;
    bool down = false;
  };
  struct DocumentEntry {
    Ref<VisualElement> root;
    Ref<Node> node;
    float sortingOrder = 0;
  };

  void Dispatch(EventBase& e);
  void ResolveStyles(VisualElement& e, double now);
  void AdvanceTransitions(VisualElement& e, double now);
  void RunSchedulers(VisualElement& e, int64_t nowMs);
  void RunAnimations(VisualElement& e, double nowMs);
  void SendGeometryEvents(VisualElement& e);
  void Repaint(VisualElement& e);
  void TypeText();
  template <typename E>
  void SendPointer(VisualElement* target, int pointerId, Vec2 pos, int clickCount = 0);
  VisualElement* PointerTarget(int pointerId, Vec2 pos) const;
  void UpdateHover(PointerState& s, VisualElement* over, int pointerId, Vec2 pos);
  void OnDetach(VisualElement& e);

  std::unique_ptr<VisualElement> root_;
  PanelSettings settings_;
  std::map<int, Ref<VisualElement>> captures_;
  std::map<int, PointerState> pointers_;
  std::vector<DocumentEntry> documents_;
  Ref<VisualElement> focused_;
  int dispatching_ = 0;
  bool styleDirty_ = true;
  bool layoutDirty_ = true;
  double ownTimeMs_ = 0;
  class World* world_ = nullptr;
  PhaseHook hook_;
};

}  // namespace pf::tk
