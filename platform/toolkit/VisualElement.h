#pragma once
// The element of the toolkit's tree.
//
// Lifetime: elements are made with VisualElement::Create<T>(...) (or a factory) and owned by
// their parent; a panel owns its root. An element in no tree at the end of a frame (removed,
// cleared, or made and never added) is destroyed then with its subtree, and Refs to it read
// null; so code may move an element between parents within a frame.
//
// Rectangles are in panel units with y down: `layout` relative to the parent (not a number
// before the first layout pass), `contentRect` the layout inside the padding (origin 0),
// `worldBound` the laid-out rectangle in panel space after the transforms (translate, rotate,
// scale about the centre, and `transform().position`).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/toolkit/Events.h"
#include "platform/toolkit/IStyle.h"
#include "platform/toolkit/Scheduler.h"
#include "platform/toolkit/ValueAnimation.h"

namespace pf::tk {

class Panel;
class VisualElement;

enum class PickingMode { Position = 0, Ignore };

// Argument of the content-generation step (MarkDirtyRepaint, then the panel's repaint pass).
class MeshGenerationContext {
 public:
  explicit MeshGenerationContext(VisualElement& e) : element_(e) {}
  VisualElement& visualElement() const { return element_; }

 private:
  VisualElement& element_;
};

// 2D affine map (panel space), column vectors: [a c tx; b d ty].
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 Inverse() const;
  static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 RotationScale(float degrees, Vec2 scale);
};

// `transform`: position, rotation and scale on top of the style's translate/rotate/scale.
class ITransform {
 public:
  explicit ITransform(VisualElement& owner) : owner_(owner) {}
  Vec3 position() const { return position_; }
  void SetPosition(Vec3 p);
  Quat rotation() const { return rotation_; }
  void SetRotation(Quat q);
  Vec3 scale() const { return scale_; }
  void SetScale(Vec3 s);

 private:
  VisualElement& owner_;
  Vec3 position_;
  Quat rotation_;
  Vec3 scale_{1, 1, 1};
};

// `experimental`: the experimental features (position animation).
class IExperimental {
 public:
  explicit IExperimental(VisualElement& owner) : animation(owner) {}
  ITransitionAnimations animation;
};

// `hierarchy`: the element's own children, ignoring any content container.
class Hierarchy {
 public:
  explicit Hierarchy(VisualElement& owner) : owner_(owner) {}
  void Add(VisualElement* child);
  void Insert(int index, VisualElement* child);
  void Remove(VisualElement* child);
  void RemoveAt(int index);
  void Clear();
  int childCount() const;
  VisualElement* ElementAt(int index) const;
  int IndexOf(const VisualElement* child) const;
  VisualElement* parent() const;

 private:
  VisualElement& owner_;
};

class VisualElement : public Object {
 public:
  using Comparison = std::function<int(VisualElement*, VisualElement*)>;

  // Makes an element owned by the end-of-frame collection until it is added to a tree.
  template <typename T = VisualElement, typename... Args>
  static T* Create(Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = p.get();
    Adopt(std::unique_ptr<VisualElement>(std::move(p)));
    return raw;
  }
  // Destroys every element that is in no tree now (the end-of-frame step; tests without a
  // world call it themselves).
  static void DestroyOrphans();
  static size_t orphanCount();

  VisualElement();
  ~VisualElement() override;
  VisualElement(const VisualElement&) = delete;

  // The name used by style-sheet type selectors and the layout files ("VisualElement", "Button").
  virtual std::string_view typeName() const { return "VisualElement"; }

  // Name and classes -----------------------------------------------------------------------
  void SetName(std::string name);
  const std::vector<std::string>& GetClasses() const { return classes_; }
  void AddToClassList(std::string_view c);
  void RemoveFromClassList(std::string_view c);
  void ClearClassList();
  bool ClassListContains(std::string_view c) const;
  void EnableInClassList(std::string_view c, bool enable);
  void ToggleInClassList(std::string_view c);

  // Tree ------------------------------------------------------------------------------------
  VisualElement* parent() const { return parent_; }
  // Where Add puts children (this element unless a control names an inner one).
  virtual VisualElement* contentContainer() { return this; }
  Hierarchy& hierarchy() { return hierarchy_; }
  void Add(VisualElement* child);
  void Insert(int index, VisualElement* child);
  void Remove(VisualElement* child);
  void RemoveAt(int index);
  void Clear();
  void RemoveFromHierarchy();
  int childCount();
  VisualElement* ElementAt(int index);
  VisualElement* operator[](int index) { return ElementAt(index); }
  int IndexOf(VisualElement* child);
  std::vector<VisualElement*> Children();
  bool Contains(const VisualElement* other) const;  // other is this or below it
  VisualElement* FindCommonAncestor(VisualElement* other);
  void BringToFront();
  void SendToBack();
  void PlaceBehind(VisualElement* sibling);
  void PlaceInFront(VisualElement* sibling);
  // Orders the content children by comparison (< 0: a first); stable.
  void Sort(const Comparison& comparison);

  // Panel -----------------------------------------------------------------------------------
  Panel* panel() const { return panel_; }

  // Geometry --------------------------------------------------------------------------------
  Rect layout() const { return layout_; }
  Rect contentRect() const;
  Rect worldBound() const;
  Rect localBound() const;
  const Affine2& worldTransform() const;
  // Local point (origin at the layout's top left) is inside the element.
  virtual bool ContainsPoint(Vec2 localPoint) const;

  // Style -------------------------------------------------------------------------------------
  IStyle& style() { return style_; }
  const IResolvedStyle& resolvedStyle() const { return resolved_; }
  ITransform& transform() { return transform_; }
  IExperimental& experimental() { return experimental_; }
  IVisualElementScheduler& schedule() { return schedule_; }
  const std::vector<Ref<class StyleSheet>>& styleSheets() const { return styleSheets_; }
  void AddStyleSheet(StyleSheet* sheet);
  void RemoveStyleSheet(StyleSheet* sheet);
  bool visible() const;
  void SetVisible(bool v);

  // State -------------------------------------------------------------------------------------
  bool enabledSelf() const { return enabledSelf_; }
  bool enabledInHierarchy() const;
  void SetEnabled(bool enabled);
  PickingMode pickingMode = PickingMode::Position;
  bool focusable = false;
  int tabIndex = 0;
  void Focus();
  void Blur();
  bool focused() const;

  // Repaint -----------------------------------------------------------------------------------
  std::function<void(MeshGenerationContext&)> generateVisualContent;
  void MarkDirtyRepaint();
  bool repaintPending() const { return repaintDirty_; }

  // Events ------------------------------------------------------------------------------------
  template <typename E>
  int RegisterCallback(std::function<void(E&)> callback, TrickleDown trickle = TrickleDown::NoTrickleDown) {
    return AddCallback(EventTypeId<E>(), [cb = std::move(callback)](EventBase& e) { cb(static_cast<E&>(e)); },
                       trickle);
  }
  template <typename E>
  void UnregisterCallback(int id) {
    RemoveCallback(EventTypeId<E>(), id);
  }
  int AddCallback(int eventTypeId, std::function<void(EventBase&)> callback, TrickleDown trickle);
  void RemoveCallback(int eventTypeId, int id);
  bool HasCallbacks(int eventTypeId, TrickleDown trickle) const;
  // Sends through the panel (nothing without one).
  void SendEvent(EventBase& e);
  template <typename E>
  void SendEvent(const Pooled<E>& e) {
    SendEvent(static_cast<EventBase&>(*e));
  }

  // Pointer capture (through the panel).
  bool HasPointerCapture(int pointerId) const;
  void CapturePointer(int pointerId);
  void ReleasePointer(int pointerId);

  // Text this element measures with; controls that show text override it.
  virtual bool measuresText() const { return false; }
  virtual Vec2 MeasureContent(float width, float height) const;

 protected:
  // After the dispatch of an event whose target this element is.
  virtual void ExecuteDefaultActionAtTarget(EventBase&) {}
  virtual void ExecuteDefaultAction(EventBase&) {}
  virtual void GenerateVisualContent(MeshGenerationContext& mgc);
  // Text typed this frame while this element has the focus ("\b" backspace, "\n" return).
  virtual void ReceiveTypedText(std::string_view) {}
  // Style or layout of this element needs a new pass.
  void MarkStyleDirty();
  void MarkLayoutDirty();

 private:
  friend class Panel;
  friend class Hierarchy;
  friend class IStyle;
  friend class ITransform;
  friend class IResolvedStyle;
  friend class FlexLayout;
  friend class ITransitionAnimations;
  struct Callback {
    int id;
    std::function<void(EventBase&)> fn;
    TrickleDown trickle;
    bool alive;
  };

  static void Adopt(std::unique_ptr<VisualElement> e);
  static std::unique_ptr<VisualElement> Claim(VisualElement* e);
  void InsertChild(int index, VisualElement* child);
  std::unique_ptr<VisualElement> TakeChild(VisualElement* child);
  void SetPanel(Panel* p);
  void CollectAttach(Panel* p, std::vector<VisualElement*>& changed);
  void Invoke(EventBase& e, bool trickle);

  std::vector<std::unique_ptr<VisualElement>> children_;
  VisualElement* parent_ = nullptr;
  Panel* panel_ = nullptr;
  std::vector<std::string> classes_;
  std::vector<Ref<StyleSheet>> styleSheets_;
  IStyle style_{*this};
  IResolvedStyle resolved_{*this};
  ITransform transform_{*this};
  IExperimental experimental_{*this};
  IVisualElementScheduler schedule_{*this};
  Hierarchy hierarchy_{*this};
  // Resolved style (sheets under inline) and the values in use (transitions applied).
  std::array<StyleData, kStylePropertyCount> computed_;
  std::array<StyleData, kStylePropertyCount> current_;
  bool styleResolved_ = false;
  struct Transition {
    StyleProperty property;
    StyleData from, to;
    double runAt = 0;  // seconds, panel time
    float delay = 0, duration = 0;
    Ease ease = Ease::Linear;
    bool started = false;
  };
  std::vector<Transition> transitions_;
  Rect layout_{kNaN, kNaN, kNaN, kNaN};
  Rect reportedLayout_{kNaN, kNaN, kNaN, kNaN};
  mutable Affine2 world_;
  std::map<int, std::vector<Callback>> callbacks_;
  int nextCallbackId_ = 1;
  int invoking_ = 0;
  bool enabledSelf_ = true;
  bool repaintDirty_ = false;
};

}  // namespace pf::tk
