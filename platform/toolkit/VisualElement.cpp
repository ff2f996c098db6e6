/*
 * Implements the element tree: who owns an element, how it joins and leaves a panel, its geometry,
 * inline and resolved style, callbacks, scheduled items and animations. A parent owns its
 * children; an element without a parent is held in the orphan table, and InsertChild claims it
 * from there or takes it from its old parent. Changes to style or layout only mark the panel
 * dirty, so they do nothing for an element in no panel until SetPanel attaches it. Callbacks may
 * change the tree while they run, which is why several loops here work on copies, Refs or indices.
 */
#include "platform/toolkit/VisualElement.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/toolkit/Panel.h"
#include "platform/toolkit/StyleSheet.h"

namespace pf::tk {
namespace {

// Elements in no tree, until they are added to one or the frame ends.
struct Orphanage {
  // Keyed by the raw pointer so that Claim can find the owner of an element it is handed.
  std::unordered_map<VisualElement*, std::unique_ptr<VisualElement>> elements;
  World* world = nullptr;
  PhaseHook hook;
};
Orphanage& Orphans() {
  static Orphanage* o = new Orphanage();  // outlives static destructors
  return *o;
}

// Registers the clean-up again when the current world has changed or the old hook is no longer
// active. Without a world nothing is hooked, and orphans wait for a later Adopt or a direct
// DestroyOrphans.
void HookEndOfFrame() {
  Orphanage& o = Orphans();
  World* w = World::Current();
  if (!w || (o.world == w && o.hook.active())) return;
  o.world = w;
  o.hook = w->OnPhase(FramePhase::EndOfFrame, [] { VisualElement::DestroyOrphans(); });
}

}  // namespace

namespace detail {
int NextEventTypeId() {
  static std::atomic<int> next{1};
  return next++;
}
}  // namespace detail

// Puts the event back to its unsent state, so that a reused event carries no target or stop flag
// over from its last send.
void EventBase::ResetBase() {
  target_.Reset();
  currentTarget_.Reset();
  phase_ = PropagationPhase::None;
  timestamp_ = 0;
  stopped_ = immediateStopped_ = defaultPrevented_ = false;
}

// Affine2 ---------------------------------------------------------------------------------------

Affine2 Affine2::operator*(const Affine2& o) const {
  // A point maps as x' = a*x + c*y + tx and y' = b*x + d*y + ty, so in a product the right-hand
  // transform applies first.
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
          b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
  const float det = a * d - b * c;
  // A zero scale on an axis cannot be undone; the default transform is returned instead of
  // dividing by zero. Otherwise, a scale of 2 with tx = 10 gives det = 4, a = 0.5 and tx = -5.
  if (det == 0) return {};
  const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Scales first, then rotates. With 90 degrees and s = (2, 1) the point (1, 0) goes to (2, 0) and
// then to (0, 2).
Affine2 Affine2::RotationScale(float degrees, Vec2 s) {
  const float r = degrees * 0.017453292f;
  const float cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, 0, 0};
}

// Lifetime --------------------------------------------------------------------------------------

void VisualElement::Adopt(std::unique_ptr<VisualElement> e) {
  // The pointer is read before the move, since it is also the key of the entry that takes
  // ownership.
  VisualElement* raw = e.get();
  Orphans().elements[raw] = std::move(e);
  HookEndOfFrame();
}

// Hands ownership of an orphan to the caller. Null means the element is not an orphan, which
// InsertChild reports as an error.
std::unique_ptr<VisualElement> VisualElement::Claim(VisualElement* e) {
  auto& m = Orphans().elements;
  auto it = m.find(e);
  if (it == m.end()) return nullptr;
  auto p = std::move(it->second);
  m.erase(it);
  return p;
}

void VisualElement::DestroyOrphans() {
  auto& m = Orphans().elements;
  while (!m.empty()) {
    // The batch is destroyed apart from the table, so an Adopt made by a destructor goes into the
    // emptied table and is picked up by the next round.
    auto batch = std::move(m);
    m.clear();
    batch.clear();  // destructors may orphan more elements
  }
}

size_t VisualElement::orphanCount() { return Orphans().elements.size(); }

VisualElement::VisualElement() : Object("") {
  // Both style sets start from the initial values, so resolvedStyle, which reads current_, has
  // values before any style pass.
  computed_ = {};
  for (int i = 0; i < kStylePropertyCount; ++i) computed_[static_cast<size_t>(i)] = InitialStyle(static_cast<StyleProperty>(i));
  current_ = computed_;
}

VisualElement::~VisualElement() {
  ReleaseRefs();
  // The link up is cut before the children are destroyed, so a child's destructor cannot reach a
  // parent that is itself being destroyed.
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
}

// Name and classes ------------------------------------------------------------------------------

void VisualElement::SetName(std::string name) {
  if (name == this->name()) return;
  Object::SetName(std::move(name));
  MarkStyleDirty();
}

void VisualElement::AddToClassList(std::string_view c) {
  // The list acts as a set in insertion order. A call that changes nothing returns early and
  // causes no restyle.
  if (c.empty() || ClassListContains(c)) return;
  classes_.emplace_back(c);
  MarkStyleDirty();
}

void VisualElement::RemoveFromClassList(std::string_view c) {
  auto it = std::find(classes_.begin(), classes_.end(), c);
  if (it == classes_.end()) return;
  classes_.erase(it);
  MarkStyleDirty();
}

void VisualElement::ClearClassList() {
  if (classes_.empty()) return;
  classes_.clear();
  MarkStyleDirty();
}

bool VisualElement::ClassListContains(std::string_view c) const {
  return std::find(classes_.begin(), classes_.end(), c) != classes_.end();
}

void VisualElement::EnableInClassList(std::string_view c, bool enable) {
  if (enable) AddToClassList(c);
  else RemoveFromClassList(c);
}

void VisualElement::ToggleInClassList(std::string_view c) { EnableInClassList(c, !ClassListContains(c)); }

// Tree ------------------------------------------------------------------------------------------

void VisualElement::InsertChild(int index, VisualElement* child) {
  if (!child || child == this) return;
  // Adding an ancestor under its own descendant would make a cycle, and the upward walks over
  // parent_ would then never end.
  if (child->Contains(this)) {
    Log::Error("[VisualElement.Add] Cannot add an element to its own subtree");
    return;
  }
  std::unique_ptr<VisualElement> owned;
  if (child->parent_ == this) {
    // Moving within the same parent.
    const int old = hierarchy_.IndexOf(child);
    owned = std::move(children_[static_cast<size_t>(old)]);
    children_.erase(children_.begin() + old);
    // Taking the child out shifts the later ones down by one. In A B C, moving A to index 2 gives
    // index 1 in B C, so the result is B A C, with A still before C.
    if (index > old) --index;
  } else if (child->parent_) {
    // Even a move between two parents in one panel passes through no panel, so the subtree gets a
    // detach and then an attach event. `owned` keeps the child alive meanwhile.
    owned = child->parent_->TakeChild(child);
    child->SetPanel(nullptr);
  } else {
    // An element without a parent has to be in the orphan table. If it is not, it is either a
    // panel's root or was not made through Create, and there is no ownership to take over.
    owned = Claim(child);
    if (!owned) {
      if (child->panel_ && child->panel_->visualTree() == child) {
        Log::Error("[VisualElement.Add] A panel's root cannot be added elsewhere");
      } else {
        Log::Error("[VisualElement.Add] Elements must be made with VisualElement::Create");
      }
      return;
    }
  }
  // An index out of range goes to the nearest end instead of failing.
  index = std::clamp(index, 0, static_cast<int>(children_.size()));
  children_.insert(children_.begin() + index, std::move(owned));
  child->parent_ = this;
  MarkStyleDirty();
  // This comes last so that attach handlers find the child already in its place with its parent
  // set.
  if (panel_ != child->panel_) child->SetPanel(panel_);
}

// Passes ownership to the caller, or returns null when child is not a direct child. The child's
// panel_ is left as it was, so the caller has to deal with the panel through SetPanel.
std::unique_ptr<VisualElement> VisualElement::TakeChild(VisualElement* child) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) {
      auto p = std::move(children_[i]);
      children_.erase(children_.begin() + static_cast<long>(i));
      child->parent_ = nullptr;
      MarkLayoutDirty();
      return p;
    }
  }
  return nullptr;
}

// Lists parents before their children. It stops at an element already in p, which relies on a
// subtree sharing the panel of its top element.
void VisualElement::CollectAttach(Panel* p, std::vector<VisualElement*>& changed) {
  if (panel_ == p) return;
  changed.push_back(this);
  for (auto& c : children_) c->CollectAttach(p, changed);
}

// Moves this element and its subtree to p, or out of any panel when p is null. Detach events go
// out while panel_ still names the old panel; then the whole subtree is switched, and only then do
// attach events go out, so an attach handler sees no half-moved subtree.
void VisualElement::SetPanel(Panel* p) {
  std::vector<VisualElement*> changed;
  CollectAttach(p, changed);
  if (changed.empty()) return;
  // Detach from the old panel first (still in it while the event goes out).
  for (VisualElement* e : changed) {
    if (!e->panel_) continue;
    Panel* old = e->panel_;
    old->OnDetach(*e);
    auto ev = DetachFromPanelEvent::GetPooled();
    ev->SetTarget(e);
    old->SendEvent(*ev);
  }
  std::vector<Ref<VisualElement>> attached;
  for (VisualElement* e : changed) {
    e->panel_ = p;
    // Styles resolved under the old panel and ancestors no longer count, so they have to be worked
    // out again.
    e->styleResolved_ = false;
    e->reportedLayout_ = e->layout_;
    if (p) attached.push_back(e);
  }
  if (p) {
    p->MarkStyleDirty();
    for (auto& r : attached) {
      // A handler of an earlier element may have destroyed this one or moved it to another panel;
      // it then gets no attach event here.
      if (!r || r->panel_ != p) continue;
      auto ev = AttachToPanelEvent::GetPooled();
      ev->SetTarget(r.Get());
      p->SendEvent(*ev);
    }
  }
}

// Add, Insert, Remove and the other child calls work on contentContainer(), and the forwarding
// repeats until an element is its own container. Hierarchy skips this step and works on the direct
// children.
void VisualElement::Add(VisualElement* child) {
  VisualElement* c = contentContainer();
  if (c == this) InsertChild(static_cast<int>(children_.size()), child);
  else c->Add(child);
}

void VisualElement::Insert(int index, VisualElement* child) {
  VisualElement* c = contentContainer();
  if (c == this) InsertChild(index, child);
  else c->Insert(index, child);
}

void VisualElement::Remove(VisualElement* child) {
  VisualElement* c = contentContainer();
  if (c != this) {
    c->Remove(child);
    return;
  }
  hierarchy_.Remove(child);
}

void VisualElement::RemoveAt(int index) {
  VisualElement* c = contentContainer();
  if (c != this) c->RemoveAt(index);
  else hierarchy_.RemoveAt(index);
}

void VisualElement::Clear() {
  VisualElement* c = contentContainer();
  if (c != this) c->Clear();
  else hierarchy_.Clear();
}

// Goes through the parent's hierarchy because parent_->Remove would be forwarded to the parent's
// content container, of which this element need not be a child.
void VisualElement::RemoveFromHierarchy() {
  if (parent_) parent_->hierarchy_.Remove(this);
}

int VisualElement::childCount() {
  VisualElement* c = contentContainer();
  return c == this ? hierarchy_.childCount() : c->childCount();
}

VisualElement* VisualElement::ElementAt(int index) {
  VisualElement* c = contentContainer();
  return c == this ? hierarchy_.ElementAt(index) : c->ElementAt(index);
}

int VisualElement::IndexOf(VisualElement* child) {
  VisualElement* c = contentContainer();
  return c == this ? hierarchy_.IndexOf(child) : c->IndexOf(child);
}

std::vector<VisualElement*> VisualElement::Children() {
  VisualElement* c = contentContainer();
  if (c != this) return c->Children();
  // Returns a copy of the list, so callers can add or remove children while they walk it.
  std::vector<VisualElement*> out;
  for (auto& ch : children_) out.push_back(ch.get());
  return out;
}

// An element contains itself; a null `other` gives false.
bool VisualElement::Contains(const VisualElement* other) const {
  for (const VisualElement* e = other; e; e = e->parent_)
    if (e == this) return true;
  return false;
}

// Climbs from this element to the first one that holds `other`. The result can be either of the
// two, or null when they are in separate trees.
VisualElement* VisualElement::FindCommonAncestor(VisualElement* other) {
  for (VisualElement* a = this; a; a = a->parent_)
    if (a->Contains(other)) return a;
  return nullptr;
}

void VisualElement::BringToFront() {
  // The size is one past the last index; InsertChild lowers it by one once the element has been
  // taken out, which leaves it last.
  if (parent_) parent_->InsertChild(static_cast<int>(parent_->children_.size()), this);
}

void VisualElement::SendToBack() {
  if (parent_) parent_->InsertChild(0, this);
}

void VisualElement::PlaceBehind(VisualElement* sibling) {
  if (!parent_ || !sibling || sibling->parent_ != parent_ || sibling == this) return;
  parent_->InsertChild(parent_->hierarchy_.IndexOf(sibling), this);
}

void VisualElement::PlaceInFront(VisualElement* sibling) {
  if (!parent_ || !sibling || sibling->parent_ != parent_ || sibling == this) return;
  // In A B C, placing A in front of B asks for index 2, which InsertChild turns into 1 once A is
  // out, giving B A C.
  parent_->InsertChild(parent_->hierarchy_.IndexOf(sibling) + 1, this);
}

void VisualElement::Sort(const Comparison& comparison) {
  VisualElement* c = contentContainer();
  if (c != this) {
    c->Sort(comparison);
    return;
  }
  if (!comparison) return;
  // A negative result puts a first; elements that compare equal keep their order.
  std::stable_sort(children_.begin(), children_.end(),
                   [&](const auto& a, const auto& b) { return comparison(a.get(), b.get()) < 0; });
  MarkLayoutDirty();
}

void Hierarchy::Add(VisualElement* child) { owner_.InsertChild(childCount(), child); }
void Hierarchy::Insert(int index, VisualElement* child) { owner_.InsertChild(index, child); }
// Accepts direct children only. The removed element goes to the orphan table, so it can be added
// elsewhere until the orphans are destroyed at the end of the frame.
void Hierarchy::Remove(VisualElement* child) {
  if (!child || child->parent_ != &owner_) {
    Log::Error("[VisualElement.Remove] This element is not my child");
    return;
  }
  // The panel is left first, so detach handlers still see the element under its parent. TakeChild
  // then gives null if a handler has already taken it out.
  child->SetPanel(nullptr);
  if (auto p = owner_.TakeChild(child)) VisualElement::Adopt(std::move(p));
}
void Hierarchy::RemoveAt(int index) {
  if (VisualElement* c = ElementAt(index)) Remove(c);
}
// Checks the list afresh in each round, since detach handlers may change it, and takes the last
// child so that the others need not shift.
void Hierarchy::Clear() {
  while (!owner_.children_.empty()) Remove(owner_.children_.back().get());
}
int Hierarchy::childCount() const { return static_cast<int>(owner_.children_.size()); }
VisualElement* Hierarchy::ElementAt(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return owner_.children_[static_cast<size_t>(index)].get();
}
int Hierarchy::IndexOf(const VisualElement* child) const {
  for (size_t i = 0; i < owner_.children_.size(); ++i)
    if (owner_.children_[i].get() == child) return static_cast<int>(i);
  return -1;
}
VisualElement* Hierarchy::parent() const { return owner_.parent_; }

// Geometry --------------------------------------------------------------------------------------

Rect VisualElement::contentRect() const {
  // The rectangle is in the element's own coordinates with padding taken off: 100 wide with 10
  // left and 5 right padding gives x = 10 and width = 85.
  const IResolvedStyle& r = resolved_;
  return {r.paddingLeft(), r.paddingTop(), layout_.width - r.paddingLeft() - r.paddingRight(),
          layout_.height - r.paddingTop() - r.paddingBottom()};
}

// Recomputes the chain up to the root on each call and keeps the result in world_, so the returned
// reference changes with the next call on this element.
const Affine2& VisualElement::worldTransform() const {
  Affine2 parent = parent_ ? parent_->worldTransform() : Affine2{};
  // A size or position is NaN while there is no layout; zero keeps the NaN from spreading through
  // the matrices.
  const float w = std::isnan(layout_.width) ? 0 : layout_.width;
  const float h = std::isnan(layout_.height) ? 0 : layout_.height;
  const pf::tk::Translate t = resolved_.translate();
  // A percentage refers to the element's own size: 50% of a width of 200 moves it by 100.
  const float tx = t.x.unit == LengthUnit::Percent ? t.x.value * w / 100 : t.x.value;
  const float ty = t.y.unit == LengthUnit::Percent ? t.y.value * h / 100 : t.y.value;
  const Vec3 pos = transform_.position();
  const Vec3 sc = resolved_.scale().value;
  const Vec3 tsc = transform_.scale();
  const float deg = resolved_.rotate().angle.ToDegrees() + transform_.rotation().eulerAngles().z;
  const float lx = std::isnan(layout_.x) ? 0 : layout_.x;
  const float ly = std::isnan(layout_.y) ? 0 : layout_.y;
  const Vec2 origin{w / 2, h / 2};
  // Read from right to left: move the centre to the origin, scale and rotate, move it back, then
  // place the element in its parent. For a 100 x 40 element at (10, 20) with scale 2, the corner
  // (0, 0) goes to (-50, -20), (-100, -40), (-50, -20) and ends at (-40, 0).
  world_ = parent * Affine2::Translation({lx + tx + pos.x, ly + ty + pos.y}) * Affine2::Translation(origin) *
           Affine2::RotationScale(deg, {sc.x * tsc.x, sc.y * tsc.y}) * Affine2::Translation({-origin.x, -origin.y});
  return world_;
}

Rect VisualElement::worldBound() const {
  const Affine2& m = worldTransform();
  const float w = std::isnan(layout_.width) ? 0 : layout_.width;
  const float h = std::isnan(layout_.height) ? 0 : layout_.height;
  // All four corners are needed, because under rotation any of them can be the outermost on an
  // axis.
  const Vec2 p[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({0, h}), m.Apply({w, h})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect VisualElement::localBound() const {
  if (!parent_) return worldBound();
  const Rect wb = worldBound();
  const Affine2 inv = parent_->worldTransform().Inverse();
  const Vec2 a = inv.Apply(wb.min()), b = inv.Apply({wb.xMax(), wb.yMax()});
  // A mirrored or turned parent can swap the two corners, so they are sorted again on each axis.
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool VisualElement::ContainsPoint(Vec2 p) const {
  // p is in the element's own coordinates. The right and bottom edges are outside, so with a width
  // of 100, x = 99.9 hits and x = 100 does not.
  return !std::isnan(layout_.width) && p.x >= 0 && p.y >= 0 && p.x < layout_.width && p.y < layout_.height;
}

Vec2 VisualElement::MeasureContent(float, float) const { return {0, 0}; }

// Style -----------------------------------------------------------------------------------------

void VisualElement::AddStyleSheet(StyleSheet* sheet) {
  if (!sheet) return;
  for (auto& s : styleSheets_)
    if (s.Get() == sheet) return;
  styleSheets_.push_back(sheet);
  MarkStyleDirty();
}

void VisualElement::RemoveStyleSheet(StyleSheet* sheet) {
  // Entries whose sheet no longer exists are dropped along the way.
  std::erase_if(styleSheets_, [&](const Ref<StyleSheet>& s) { return s.Get() == sheet || !s; });
  MarkStyleDirty();
}

bool VisualElement::visible() const { return resolved_.visibility() == Visibility::Visible; }
// Writes the inline style, while visible() reads the resolved one, so the two can differ until
// styles are resolved again.
void VisualElement::SetVisible(bool v) {
  style_.visibility = v ? Visibility::Visible : Visibility::Hidden;
}

// Nothing is recorded without a panel; SetPanel clears styleResolved_ and marks the new panel, so
// changes made before attaching are not lost.
void VisualElement::MarkStyleDirty() {
  if (panel_) panel_->MarkStyleDirty();
}

void VisualElement::MarkLayoutDirty() {
  if (panel_) panel_->MarkLayoutDirty();
}

// State -----------------------------------------------------------------------------------------

bool VisualElement::enabledInHierarchy() const {
  // One disabled ancestor is enough to disable the element, whatever its own flag says.
  for (const VisualElement* e = this; e; e = e->parent_)
    if (!e->enabledSelf_) return false;
  return true;
}

void VisualElement::SetEnabled(bool enabled) {
  if (enabledSelf_ == enabled) return;
  enabledSelf_ = enabled;
  // The class is set on this element only; descendants are disabled through enabledInHierarchy but
  // do not get it.
  EnableInClassList("disabled", !enabled);
}

void VisualElement::Focus() {
  if (panel_ && focusable) panel_->Focus(this);
}

void VisualElement::Blur() {
  // Only the focused element may clear the focus; otherwise a late Blur would take it from another
  // element.
  if (panel_ && panel_->focusedElement() == this) panel_->Focus(nullptr);
}

bool VisualElement::focused() const { return panel_ && panel_->focusedElement() == this; }

void VisualElement::MarkDirtyRepaint() { repaintDirty_ = true; }

void VisualElement::GenerateVisualContent(MeshGenerationContext& mgc) {
  if (generateVisualContent) generateVisualContent(mgc);
}

// Events ----------------------------------------------------------------------------------------

int VisualElement::AddCallback(int eventTypeId, std::function<void(EventBase&)> callback, TrickleDown trickle) {
  // Ids are counted per element, so removal needs the same element and event type as well as the
  // id.
  const int id = nextCallbackId_++;
  callbacks_[eventTypeId].push_back({id, std::move(callback), trickle, true});
  return id;
}

void VisualElement::RemoveCallback(int eventTypeId, int id) {
  auto it = callbacks_.find(eventTypeId);
  if (it == callbacks_.end()) return;
  for (auto& c : it->second)
    if (c.id == id) c.alive = false;
  // While callbacks run, entries are only marked dead, because erasing would shift the list that
  // Invoke walks by index. Invoke sweeps its own event type at the end; dead entries of other
  // types are skipped until a later sweep.
  if (invoking_ == 0) std::erase_if(it->second, [](const Callback& c) { return !c.alive; });
}

bool VisualElement::HasCallbacks(int eventTypeId, TrickleDown trickle) const {
  auto it = callbacks_.find(eventTypeId);
  if (it == callbacks_.end()) return false;
  for (const auto& c : it->second)
    if (c.alive && c.trickle == trickle) return true;
  return false;
}

void VisualElement::Invoke(EventBase& e, bool trickle) {
  auto it = callbacks_.find(e.eventTypeId());
  if (it == callbacks_.end()) return;
  // A callback may destroy this element. The Ref then turns null, and both the loop and the code
  // after it stop touching members.
  Ref<VisualElement> self(this);
  // Counts nested calls, since a callback can send another event to this element; only the
  // outermost call may erase entries.
  ++invoking_;
  const size_t n = it->second.size();  // callbacks added meanwhile wait for the next event
  for (size_t i = 0; i < n && self; ++i) {
    auto& list = callbacks_[e.eventTypeId()];
    if (i >= list.size()) break;
    if (!list[i].alive || (list[i].trickle == TrickleDown::TrickleDown) != trickle) continue;
    auto fn = list[i].fn;  // the list may grow while it runs
    fn(e);
    if (e.isImmediatePropagationStopped()) break;
  }
  if (!self) return;
  if (--invoking_ == 0) std::erase_if(callbacks_[e.eventTypeId()], [](const Callback& c) { return !c.alive; });
}

void VisualElement::SendEvent(EventBase& e) {
  // A target set beforehand is kept. In no panel the event is not sent at all.
  if (!e.target()) e.SetTarget(this);
  if (panel_) panel_->SendEvent(e);
}

bool VisualElement::HasPointerCapture(int pointerId) const {
  return panel_ && panel_->GetCapturingElement(pointerId) == this;
}

void VisualElement::CapturePointer(int pointerId) {
  if (panel_) panel_->CapturePointer(this, pointerId);
}

void VisualElement::ReleasePointer(int pointerId) {
  if (panel_) panel_->ReleasePointer(this, pointerId);
}

// IStyle ----------------------------------------------------------------------------------------

IStyle::IStyle(VisualElement& owner) : owner_(owner) {}

void IStyle::Set(StyleProperty p, const StyleData& value) {
  StyleData& slot = values_[static_cast<size_t>(p)];
  // Writing the same value again costs no restyle, so callers can set a style every frame.
  if (slot == value) return;
  slot = value;
  owner_.MarkStyleDirty();
}

// StyleKeyword::Null marks a slot that holds a real value, not a keyword. Empty delays become a
// single 0 and empty eases a single InOutSine; properties and durations are stored as given.
void IStyle::SetTransition(std::vector<std::string> properties, std::vector<float> durations,
                           std::vector<float> delays, std::vector<Ease> eases) {
  StyleData d;
  d.keyword = StyleKeyword::Null;
  d.names = std::move(properties);
  Set(StyleProperty::TransitionProperty, d);
  d = {};
  d.keyword = StyleKeyword::Null;
  d.times = std::move(durations);
  Set(StyleProperty::TransitionDuration, d);
  d.times = delays.empty() ? std::vector<float>{0.0f} : std::move(delays);
  Set(StyleProperty::TransitionDelay, d);
  d = {};
  d.keyword = StyleKeyword::Null;
  d.eases = eases.empty() ? std::vector<Ease>{Ease::InOutSine} : std::move(eases);
  Set(StyleProperty::TransitionTimingFunction, d);
}

// IResolvedStyle --------------------------------------------------------------------------------

const StyleData& IResolvedStyle::Get(StyleProperty p) const { return owner_.current_[static_cast<size_t>(p)]; }

float IResolvedStyle::width() const { return owner_.layout_.width; }
float IResolvedStyle::height() const { return owner_.layout_.height; }
float IResolvedStyle::left() const { return owner_.layout_.x; }
float IResolvedStyle::top() const { return owner_.layout_.y; }
// Unlike left and top, which come from the layout result, right and bottom give back the style
// value, and NaN unless it is in pixels.
float IResolvedStyle::right() const {
  const StyleData& d = Get(StyleProperty::Right);
  return d.keyword == StyleKeyword::Null && d.length.unit == LengthUnit::Pixel ? d.length.value : kNaN;
}
float IResolvedStyle::bottom() const {
  const StyleData& d = Get(StyleProperty::Bottom);
  return d.keyword == StyleKeyword::Null && d.length.unit == LengthUnit::Pixel ? d.length.value : kNaN;
}

// A keyword counts as 0. A percentage refers to the width of the parent's content area, for top
// and bottom edges too: 10% with a parent content width of 300 gives 30. Without a parent that has
// a layout it is 0.
float IResolvedStyle::Edge(StyleProperty p) const {
  const StyleData& d = Get(p);
  if (d.keyword != StyleKeyword::Null) return 0;
  if (d.length.unit == LengthUnit::Percent) {
    const VisualElement* parent = owner_.parent();
    const float w = parent && !std::isnan(parent->layout_.width) ? parent->contentRect().width : 0;
    return d.length.value * w / 100;
  }
  return d.length.value;
}
float IResolvedStyle::marginLeft() const { return Edge(StyleProperty::MarginLeft); }
float IResolvedStyle::marginTop() const { return Edge(StyleProperty::MarginTop); }
float IResolvedStyle::marginRight() const { return Edge(StyleProperty::MarginRight); }
float IResolvedStyle::marginBottom() const { return Edge(StyleProperty::MarginBottom); }
float IResolvedStyle::paddingLeft() const { return Edge(StyleProperty::PaddingLeft); }
float IResolvedStyle::paddingTop() const { return Edge(StyleProperty::PaddingTop); }
float IResolvedStyle::paddingRight() const { return Edge(StyleProperty::PaddingRight); }
float IResolvedStyle::paddingBottom() const { return Edge(StyleProperty::PaddingBottom); }

// ITransform ------------------------------------------------------------------------------------

void ITransform::SetPosition(Vec3 p) {
  if (p == position_) return;
  position_ = p;
  owner_.MarkLayoutDirty();
}
void ITransform::SetRotation(Quat q) {
  rotation_ = q;
  owner_.MarkLayoutDirty();
}
void ITransform::SetScale(Vec3 s) {
  if (s == scale_) return;
  scale_ = s;
  owner_.MarkLayoutDirty();
}

// Scheduler -------------------------------------------------------------------------------------

IVisualElementScheduledItem& IVisualElementScheduler::Execute(std::function<void()> action) {
  return Execute([a = std::move(action)](TimerState) { a(); });
}

IVisualElementScheduledItem& IVisualElementScheduler::Execute(std::function<void(TimerState)> action) {
  auto item = std::make_shared<IVisualElementScheduledItem>();
  item->element_ = &owner_;
  item->action_ = std::move(action);
  // Items are held by shared_ptr, so the returned reference stays valid when items_ grows.
  items_.push_back(item);
  return *item;
}

void IVisualElementScheduledItem::Resume() { active_ = true; }
// The clock is not stopped: the duration goes on running, and if a run fell due during the pause,
// the first tick after Resume makes it, once.
void IVisualElementScheduledItem::Pause() { active_ = false; }
void IVisualElementScheduledItem::ExecuteLater(int64_t delayMs) {
  delay_ = std::max<int64_t>(0, delayMs);
  // A negative start makes the next tick begin the delay anew, even for an item that has run
  // before.
  startedAt_ = -1;
  finished_ = false;
  active_ = true;
}
IVisualElementScheduledItem& IVisualElementScheduledItem::StartingIn(int64_t delayMs) {
  delay_ = std::max<int64_t>(0, delayMs);
  return *this;
}
IVisualElementScheduledItem& IVisualElementScheduledItem::Every(int64_t intervalMs) {
  // A negative interval_ means a single run, so clamping to 0 makes even Every(-5) repeat.
  interval_ = std::max<int64_t>(0, intervalMs);
  return *this;
}
IVisualElementScheduledItem& IVisualElementScheduledItem::Until(std::function<bool()> stopCondition) {
  until_ = std::move(stopCondition);
  return *this;
}
IVisualElementScheduledItem& IVisualElementScheduledItem::ForDuration(int64_t durationMs) {
  duration_ = durationMs;
  return *this;
}

// Returns true while the item should stay scheduled, including while it is paused. The delay
// counts from the first active tick, not from the call to Execute.
bool IVisualElementScheduledItem::Tick(int64_t now) {
  if (finished_) return false;
  if (!active_) return true;
  if (startedAt_ < 0) {
    startedAt_ = now;
    nextRun_ = now + delay_;
  }
  if (until_ && until_()) {
    finished_ = true;
    return false;
  }
  // The duration starts after the delay. With a start at 1000, a delay of 100 and a duration of
  // 500, the item can still run at 1600 and ends at the first tick after that.
  if (duration_ >= 0 && now - startedAt_ > delay_ + duration_) {
    finished_ = true;
    return false;
  }
  if (now < nextRun_) return true;
  TimerState state{lastRun_ < 0 ? startedAt_ : lastRun_, now};
  lastRun_ = now;
  if (interval_ < 0) {
    // Set before the action runs, so that an ExecuteLater called inside the action can clear it
    // and the return value below keeps the item scheduled.
    finished_ = true;
  } else {
    nextRun_ += std::max<int64_t>(interval_, 1);
    // Runs missed in a long frame are dropped, not made up. With an interval of 100 and a run due
    // at 1000, a tick at 1030 sets the next to 1100, while a tick at 1350 sets it to 1450.
    if (nextRun_ <= now) nextRun_ = now + std::max<int64_t>(interval_, 1);
  }
  auto action = action_;
  action(state);
  return !finished_;
}

// Animations ------------------------------------------------------------------------------------

ValueAnimation& ITransitionAnimations::Start(float from, float to, int durationMs,
                                             std::function<void(VisualElement&, float)> apply) {
  auto a = std::make_shared<ValueAnimation>();
  a->durationMs_ = std::max(0, durationMs);
  a->apply_ = [from, to, apply = std::move(apply)](VisualElement& e, float t) {
    // Unclamped, so an ease that goes beyond 1 can carry the value past `to` for a while.
    apply(e, Mathf::LerpUnclamped(from, to, t));
  };
  running_.push_back(a);
  return *a;
}

ValueAnimation& ITransitionAnimations::Position(Vec3 to, int durationMs) {
  auto a = std::make_shared<ValueAnimation>();
  a->durationMs_ = std::max(0, durationMs);
  // The start position is read at the first update, not at this call, so moves made in between
  // count. It sits behind a pointer because the lambda's own captures are const.
  auto from = std::make_shared<std::optional<Vec3>>();
  a->apply_ = [from, to](VisualElement& e, float t) {
    if (!*from) *from = e.transform().position();
    e.transform().SetPosition(Vec3::LerpUnclamped(**from, to, t));
  };
  running_.push_back(a);
  return *a;
}

int ITransitionAnimations::runningCount() const {
  int n = 0;
  for (const auto& a : running_) n += a->running_ ? 1 : 0;
  return n;
}

bool ValueAnimation::Tick(VisualElement& e, double nowMs) {
  if (!running_) return false;
  if (startMs_ < 0) startMs_ = nowMs;
  const double elapsed = nowMs - startMs_;
  // With a start at 5000 and a duration of 200, a tick at 5050 gives t = 0.25. A duration of 0
  // goes straight to 1 and avoids the division.
  const float t = durationMs_ <= 0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed / durationMs_));
  if (apply_) apply_(e, Easing::Evaluate(ease_, t));
  // Tests the plain fraction, not the eased one, so an ease that passes 1 early does not end the
  // animation.
  if (t < 1) return true;
  running_ = false;
  if (onCompleted_) {
    // Moved out before the call so that it runs once, and a callback set from inside it is not
    // overwritten.
    auto done = std::move(onCompleted_);
    done();
  }
  return false;
}

}  // namespace pf::tk
