#pragma once
// The roles a component can play in automatic layout.
//   ILayoutElement       reports minimum, preferred and flexible sizes
//   ILayoutController    sets sizes and positions (of itself or its children)
//   ILayoutGroup         a controller of its children
//   ILayoutSelfController  a controller of its own rectangle
//   ICanvasElement       a component with steps of its own in the canvas update
// Rebuilds compute inputs children first, then apply controllers parents first, the
// horizontal axis before the vertical one (LayoutRebuilder).

namespace pf {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  // Negative values mean "no opinion".
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  // Elements of a higher priority override the others on the node.
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};

class ILayoutSelfController : public ILayoutController {};

// The steps of one canvas update, in order.
enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4 };

// Registered with CanvasUpdateRegistry; the next canvas update runs Rebuild for each layout step,
// then LayoutComplete.
class ICanvasElement {
 public:
  virtual ~ICanvasElement() = default;
  virtual void Rebuild(CanvasUpdate update) = 0;
  virtual void LayoutComplete() {}
  virtual void GraphicUpdateComplete() {}
};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace pf
