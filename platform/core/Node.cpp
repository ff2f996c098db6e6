/*
 * Builds, moves, switches, copies and frees trees of nodes. A node is held by one unique_ptr,
 * either in its parent's child list or in its scene's root list, and the back-pointers parent_ and
 * scene_ change together with that pointer. Creation, reparenting, cloning and destruction all go
 * through UpdateActiveInHierarchy, which turns a change of state into Awake, OnEnable and
 * OnDisable calls. Those callbacks may re-enter the code here, so flags are set before each call,
 * and a shared depth counter turns immediate destruction into queued destruction while a walk
 * runs.
 */
#include "platform/core/Node.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace pf {
namespace {

// Depth of lifecycle callbacks run while walking nodes. DestroyImmediate inside one is
// deferred to the end of the frame, since the walk still holds the nodes.
int g_walkDepth = 0;
// A count rather than a flag, because walks nest: an OnEnable that calls SetActive raises it to 2,
// and leaving the inner walk brings it back to 1, so destruction stays deferred.
struct WalkGuard {
  WalkGuard() { ++g_walkDepth; }
  ~WalkGuard() { --g_walkDepth; }
};

}  // namespace

// The transform takes slot 0, and AddComponent relies on that place when a subclass replaces it.
Node::Node(std::string name) : Object(std::move(name)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  transform_->node_ = this;
  components_.push_back(std::move(t));
}

Node::~Node() {
  // Children go before this node's own components, and components go last to first, so the
  // transform in slot 0 outlives the others.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

Node* Node::Create(std::string name, Node* parent) {
  if (parent) {
    if (parent->destroyed()) {
      Log::Error(Cat("[Node.Create] parent of ", name, " is destroyed"));
      return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    auto n = std::unique_ptr<Node>(new Node(std::move(name)));
    Node* raw = n.get();
    raw->parent_ = parent;
    parent->children_.push_back(std::move(n));
    raw->UpdateActiveInHierarchy(parent->activeInHierarchy_);
    return raw;
  }
  World* w = World::Current();
  if (!w || !w->activeScene()) {
    Log::Error(Cat("[Node.Create] no world to put ", name, " in"));
    return nullptr;
  }
  auto n = std::unique_ptr<Node>(new Node(std::move(name)));
  Node* raw = n.get();
  w->activeScene()->AddRoot(std::move(n));
  // Must follow AddRoot: parentActive() reads scene_ and gives false for a node with neither
  // parent nor scene.
  raw->UpdateActiveInHierarchy(raw->parentActive());
  return raw;
}

std::unique_ptr<Node> Node::CreateDetached(std::string name) {
  return std::unique_ptr<Node>(new Node(std::move(name)));
}

Scene* Node::scene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->scene_;
}

World* Node::world() const {
  Scene* s = scene();
  return s ? s->world() : nullptr;
}

// For a root, the loaded state of the scene stands in for the parent's flag. A detached root has
// neither and counts as inactive.
bool Node::parentActive() const {
  if (parent_) return parent_->activeInHierarchy_;
  return scene_ && scene_->isLoaded();
}

Node* Node::root() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return const_cast<Node*>(n);
}

// Starting at the node itself lets SetParent refuse a node as its own parent with the same test
// that refuses its descendants.
bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

Node* Node::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index].get();
}

Component* Node::componentAt(int index) const {
  if (index < 0 || index >= componentCount()) return nullptr;
  return components_[index].get();
}

int Node::GetSiblingIndex() const {
  if (parent_) {
    auto& v = parent_->children_;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].get() == this) return static_cast<int>(i);
  } else if (scene_) {
    auto& v = scene_->roots_;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].get() == this) return static_cast<int>(i);
  }
  // A detached root also gets 0, so 0 alone does not prove that the node is in a list.
  return 0;
}

void Node::SetSiblingIndex(int index) {
  std::vector<std::unique_ptr<Node>>* v = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  // With an empty list the clamp below would get an upper bound of -1, under its lower bound,
  // which is undefined.
  if (!v || v->empty()) return;
  int from = GetSiblingIndex();
  // The target is the place in the finished list. In A B C D, moving A to 2 erases it (B C D) and
  // inserts at 2, giving B C A D. An index of 9 is clamped to 3.
  int to = std::clamp(index, 0, static_cast<int>(v->size()) - 1);
  if (from == to) return;
  auto self = std::move((*v)[from]);
  v->erase(v->begin() + from);
  v->insert(v->begin() + to, std::move(self));
}

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    // "a//b" yields "a", "" and "b" in turn; a last segment without a slash leaves the path empty
    // and ends the loop.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (seg.empty()) continue;
    // The first child with the name is taken and there is no backtracking: if two children are
    // called "a" and only the second holds "b", "a/b" is not found.
    const Node* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name() == seg) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  // A path without names, such as "" or "/", never leaves this node and counts as missing.
  return cur == this ? nullptr : const_cast<Node*>(cur);
}

void Node::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning(Cat("[Node.SetLayer] layer out of range: ", layer));
    return;
  }
  layer_ = layer;
}

// Activation -------------------------------------------------------------------------------

void Node::SetActive(bool active) {
  if (activeSelf_ == active || destroyed()) return;
  activeSelf_ = active;
  // Under an inactive parent only activeSelf_ changes; the call returns early, and the new value
  // counts once the parent becomes active.
  UpdateActiveInHierarchy(parentActive());
}

void Node::UpdateActiveInHierarchy(bool parentIsActive) {
  bool now = activeSelf_ && parentIsActive && !destroyed();
  // An unchanged node ends the descent, because its children depend on this flag and on their own
  // state.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  WalkGuard guard;
  // Callbacks may add, remove or reorder components and children: walk by index and
  // stop as soon as this node's state has flipped again.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
    Component* c = components_[i].get();
    if (now) {
      ActivateComponent(c);
    } else {
      DeactivateComponent(c);
    }
  }
  // Passes the current flag, not the value computed above. If an Awake here calls
  // SetActive(false), the nested walk disables the components, the loop above stops, and the
  // children receive false.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Node::ActivateComponent(Component* c) {
  if (c == transform_ || c->destroyed()) return;
  WalkGuard guard;
  // Awake does not depend on enabled_, so a disabled component still gets it. The flag is set
  // first so that a nested activation cannot run it twice.
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Everything is tested again after Awake, which may have disabled or destroyed the component,
  // deactivated the node, or already made the component live through a nested call.
  if (c->enabled_ && !c->live_ && activeInHierarchy_ && !c->destroyed()) {
    World* w = world();
    if (!w) return;
    c->live_ = true;
    w->AddLive(c);
    c->OnEnable();
  }
}

void Node::DeactivateComponent(Component* c) {
  if (!c->live_) return;
  WalkGuard guard;
  // Cleared before OnDisable, so a nested deactivation from the callback returns at once and the
  // component gets one OnDisable for each time it was live.
  c->live_ = false;
  if (c->world_) c->world_->RemoveLive(c);
  c->OnDisable();
}

// Components -------------------------------------------------------------------------------

Component* Node::AddComponent(std::unique_ptr<Component> c) {
  if (!c) {
    Log::Error(Cat("[Node.AddComponent] null component on ", name()));
    return nullptr;
  }
  if (c->node_) {
    Log::Error(Cat("[Node.AddComponent] component already belongs to ", c->node_->name()));
    return nullptr;
  }
  if (destroyed()) {
    Log::Error(Cat("[Node.AddComponent] node is destroyed: ", name()));
    return nullptr;
  }
  if (auto* t = dynamic_cast<Transform*>(c.get())) {
    // The old transform's values are read while it still exists; the assignment to slot 0 below
    // frees it, and raw pointers to it become invalid there. This branch returns without calling
    // ActivateComponent, so the replacement gets no Awake.
    t->localPosition_ = transform_->localPosition_;
    t->localRotation_ = transform_->localRotation_;
    t->localScale_ = transform_->localScale_;
    t->node_ = this;
    transform_ = t;
    components_[0] = std::move(c);
    transform_->dirty_ = false;
    transform_->MarkDirty();
    return transform_;
  }
  Component* raw = c.get();
  raw->node_ = this;
  components_.push_back(std::move(c));
  // On an inactive node, Awake waits until UpdateActiveInHierarchy first switches the node on.
  if (activeInHierarchy_) ActivateComponent(raw);
  return raw;
}

// Hierarchy --------------------------------------------------------------------------------

std::unique_ptr<Node> Node::TakeFromParent() {
  std::vector<std::unique_ptr<Node>>* v = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!v) return nullptr;
  for (auto it = v->begin(); it != v->end(); ++it) {
    if (it->get() == this) {
      // Ownership moves out before the erase, which would otherwise delete the whole subtree. The
      // caller must keep the result, since dropping it frees the node.
      auto self = std::move(*it);
      v->erase(it);
      parent_ = nullptr;
      scene_ = nullptr;
      return self;
    }
  }
  return nullptr;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (destroyed()) return;
  // A null parent is a no-op only for a root that is in a scene; a detached root goes on to the
  // error below.
  if (parent == parent_ && (parent || scene_)) return;
  if (parent && parent->IsChildOf(*this)) {
    Log::Error(Cat("[Node.SetParent] ", parent->name(), " is inside ", name()));
    return;
  }
  if (parent && parent->destroyed()) {
    Log::Error(Cat("[Node.SetParent] new parent of ", name(), " is destroyed"));
    return;
  }
  // Read before TakeFromParent, which cuts the link through which the scene is found.
  Scene* oldScene = scene();
  if (!parent_ && !scene_) {
    Log::Error(Cat("[Node.SetParent] ", name(), " is the root of a detached tree"));
    return;
  }
  if (!parent && !oldScene) {
    Log::Error(Cat("[Node.SetParent] ", name(), " is in no scene"));
    return;
  }
  // The world values have to be taken while the node still hangs under its old parent.
  Vec3 wp = transform_->position();
  Quat wr = transform_->rotation();
  Vec3 ws = transform_->lossyScale();

  auto self = TakeFromParent();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
  } else {
    oldScene->AddRoot(std::move(self));
  }
  transform_->dirty_ = false;
  transform_->MarkDirty();
  if (worldPositionStays) {
    Transform* pt = parent ? parent->transform_ : nullptr;
    if (pt) {
      Vec3 ps = pt->lossyScale();
      // A world scale of 4 under a parent scale of 2 becomes a local scale of 2. A parent scale of
      // 0 keeps the world value instead of dividing by zero.
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      transform_->localPosition_ = pt->InverseTransformPoint(wp);
      transform_->localRotation_ = (Quat::Inverse(pt->rotation()) * wr).normalized();
      transform_->localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      transform_->localPosition_ = wp;
      transform_->localRotation_ = wr;
      transform_->localScale_ = ws;
    }
    transform_->dirty_ = false;
    transform_->MarkDirty();
  }
  // OnEnable or OnDisable caused by the move therefore run before OnTransformParentChanged.
  UpdateActiveInHierarchy(parentActive());
  NotifyParentChanged();
}

void Node::NotifyParentChanged() {
  // Callbacks may move or destroy nodes of the tree: take the components first, and skip those
  // that left it meanwhile.
  std::vector<Ref<Component>> targets;
  std::vector<const Node*> open{this};
  while (!open.empty()) {
    const Node* n = open.back();
    open.pop_back();
    for (const auto& c : n->components_)
      if (c.get() != n->transform_ && c->awoken_) targets.emplace_back(c.get());
    // Pushed in reverse so that the first child is popped first: children A and B go on as B, A,
    // and A with its subtree is handled before B.
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) open.push_back(it->get());
  }
  WalkGuard guard;
  for (const Ref<Component>& ref : targets)
    if (Component* c = ref.Get(); c != nullptr && !c->destroyed() && c->node()->IsChildOf(*this))
      c->OnTransformParentChanged();
}

// Destruction ------------------------------------------------------------------------------

void Node::MarkDestroyed() {
  // The whole subtree is flagged before any OnDestroy runs, so a callback that calls Destroy on a
  // node or component in it gets an immediate return.
  Object::destroyed_ = true;
  for (auto& c : components_) c->destroyed_ = true;
  for (auto& ch : children_) ch->MarkDestroyed();
}

void Node::CallOnDestroy() {
  WalkGuard guard;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // A component that never woke gets no OnDestroy, and clearing the flag first keeps the call
    // from being repeated.
    if (c->awoken_ && c != transform_) {
      c->awoken_ = false;
      c->OnDestroy();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->CallOnDestroy();
}

void Node::DestroyNow() {
  if (destroyed()) return;
  if (!parent_ && !scene_) {
    Log::Error(Cat("[Destroy] ", name(), " is the root of a detached tree; its owner deletes it"));
    return;
  }
  // OnDisable for the whole subtree, then OnDestroy, then free.
  UpdateActiveInHierarchy(false);
  MarkDestroyed();
  CallOnDestroy();
  auto self = TakeFromParent();
  // Frees this node, so no member may be touched after it.
  self.reset();
}

void Node::DestroyComponentNow(Component* c) {
  if (c == transform_) {
    Log::Error(Cat("[Destroy] the transform of ", name(), " cannot be destroyed alone"));
    return;
  }
  if (c->destroyed()) return;
  DeactivateComponent(c);
  c->destroyed_ = true;
  if (c->awoken_) {
    WalkGuard guard;
    c->awoken_ = false;
    c->OnDestroy();
  }
  // Searched only after the callbacks, since they may add components and an iterator taken earlier
  // could then be invalid.
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() == c) {
      auto owned = std::move(*it);
      components_.erase(it);
      return;
    }
  }
}

// Free functions ---------------------------------------------------------------------------

void DestroyImmediate(Object* object) {
  if (!object || object->destroyed()) return;
  if (g_walkDepth > 0) {
    Destroy(object);
    return;
  }
  if (auto* n = dynamic_cast<Node*>(object)) {
    n->DestroyNow();
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->node()) c->node()->DestroyComponentNow(c);
  } else {
    Log::Warning(Cat("[Destroy] not a node or component: ", object->name()));
  }
}

void Destroy(Object* object) {
  if (!object || object->destroyed() || object->destroyPending()) return;
  World* w = nullptr;
  if (auto* n = dynamic_cast<Node*>(object)) {
    w = n->world();
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    w = c->node() ? c->node()->world() : nullptr;
  }
  // An object that is neither node nor component also lands here, and DestroyImmediate logs the
  // warning for it.
  if (!w) {
    // Detached trees have no frame to wait for.
    if (g_walkDepth > 0) {
      // Going on would recurse without end, because DestroyImmediate hands the object back to
      // Destroy while a walk runs.
      Log::Error(Cat("[Destroy] ", object->name(), " is in no world and a callback is running"));
      return;
    }
    DestroyImmediate(object);
    return;
  }
  w->QueueDestroy(object);
}

Node* Instantiate(const Node& original, Node* parent) {
  CloneMap map;
  return Instantiate(original, parent, map);
}

Node* Instantiate(const Node& original, Node* parent, CloneMap& map) {
  if (original.destroyed()) {
    Log::Error(Cat("[Instantiate] original is destroyed: ", original.name()));
    return nullptr;
  }
  if (parent && parent->destroyed()) {
    Log::Error(Cat("[Instantiate] parent is destroyed for ", original.name()));
    return nullptr;
  }
  Scene* target = nullptr;
  if (!parent) {
    World* w = World::Current();
    target = w ? w->activeScene() : nullptr;
    if (!target) {
      Log::Error(Cat("[Instantiate] no world to put ", original.name(), " in"));
      return nullptr;
    }
  }
  // The copy is built detached and thus inactive, so attaching its components wakes none of them
  // until the tree is in place.
  std::unique_ptr<Node> copy = Node::CopyTree(original, map);
  copy->SetName(original.name() + "(Clone)");
  // Let copied components re-target references inside the tree before anything wakes.
  std::vector<Component*> copied;
  std::vector<Node*> stack{copy.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    for (auto& c : n->components_) copied.push_back(c.get());
    for (auto& ch : n->children_) stack.push_back(ch.get());
  }
  // A separate pass, because a component in the first child may refer to one in the second, which
  // enters the map only once the whole tree is copied.
  for (Component* c : copied) {
    ComponentRegistry::Remap(*c, map);
    c->OnCloned(map);
  }

  Node* raw = copy.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    target->AddRoot(std::move(copy));
  }
  raw->UpdateActiveInHierarchy(raw->parentActive());
  return raw;
}

std::unique_ptr<Node> Node::CopyTree(const Node& src, CloneMap& map) {
  auto n = CreateDetached(src.name());
  map.Add(&src, n.get());
  n->activeSelf_ = src.activeSelf_;
  n->layer_ = src.layer_;
  n->tag_ = src.tag_;
  // Set before the components are copied: if the source has a Transform subclass, AddComponent
  // carries these values over to the replacement.
  n->transform_->localPosition_ = src.transform_->localPosition_;
  n->transform_->localRotation_ = src.transform_->localRotation_;
  n->transform_->localScale_ = src.transform_->localScale_;
  for (size_t i = 0; i < src.components_.size(); ++i) {
    Component* c = src.components_[i].get();
    // A plain Transform already exists in the new node and only needs its map entry. The exact
    // type test sends subclasses through the registry copy below.
    if (c == src.transform_ && typeid(*c) == typeid(Transform)) {
      map.Add(c, n->transform_);
      continue;
    }
    auto copy = ComponentRegistry::Copy(*c);
    if (!copy) continue;  // logged
    Component* added = n->AddComponent(std::move(copy));
    if (added) map.Add(c, added);
  }
  for (auto& ch : src.children_) {
    auto copy = CopyTree(*ch, map);
    copy->parent_ = n.get();
    n->children_.push_back(std::move(copy));
  }
  return n;
}

}  // namespace pf
