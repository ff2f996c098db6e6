#pragma once
// A node of a scene tree: name, active flag, layer, tag, children, components.
// Scenes own their root nodes, nodes own their children and components. Hold nodes by
// Ref<Node> across frames.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace pf {

class Scene;

class Node : public Object {
 public:
  // A new active node under parent, or a root of the active scene of World::Current().
  // nullptr (with a log line) when there is no parent and no world.
  static Node* Create(std::string name, Node* parent = nullptr);
  // A node in no scene (prefab templates): never active in the hierarchy, so its components
  // get no lifecycle calls. Instantiate it to bring a live copy into a scene.
  static std::unique_ptr<Node> CreateDetached(std::string name);

  ~Node() override;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  Transform* transform() const { return transform_; }
  // The scene of the root of this node's tree; nullptr for detached trees.
  Scene* scene() const;
  bool detached() const { return scene() == nullptr; }

  Node* parent() const { return parent_; }
  // nullptr makes it a root of its scene. Refused (log line) when it would make a cycle,
  // or for the root of a detached tree. After a change, the awoken components of the node and
  // of its descendants get OnTransformParentChanged.
  void SetParent(Node* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // nullptr when out of range.
  Node* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  Node* root() const;
  bool IsChildOf(const Node& ancestor) const;  // also true for itself
  // Descendant by "a/b/c" relative path (any depth of names, "" segments ignored);
  // nullptr when missing. Inactive nodes are found too.
  Node* Find(std::string_view path) const;

  // Components ---------------------------------------------------------------------------
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentRegistry::RegisterCopier<T>();
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // Attaches c (runs Awake/OnEnable when the node is active). A Transform subclass replaces
  // the node's transform, keeping its local values. Returns the attached component.
  Component* AddComponent(std::unique_ptr<Component> c);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This node first, then its descendants depth first. Nodes of detached trees count as
  // active.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return FindInChildren<T>(includeInactive || detached());
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive || detached());
    return out;
  }
  // This node first, then its ancestors.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    includeInactive = includeInactive || detached();
    for (const Node* n = this; n; n = n->parent_) {
      if (!includeInactive && !n->activeInHierarchy_) continue;
      if (auto* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  int componentCount() const { return static_cast<int>(components_.size()); }
  Component* componentAt(int index) const;

 private:
  friend class World;
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend Node* Instantiate(const Node& original, Node* parent, CloneMap& map);
  friend void Destroy(Object* object);
  friend void DestroyImmediate(Object* object);

  explicit Node(std::string name);

  template <typename T>
  T* FindInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->FindInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  static std::unique_ptr<Node> CopyTree(const Node& src, CloneMap& map);
  World* world() const;
  bool parentActive() const;
  std::unique_ptr<Node> TakeFromParent();
  void UpdateActiveInHierarchy(bool parentActive);
  void NotifyParentChanged();
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void MarkDestroyed();
  void CallOnDestroy();
  void DestroyNow();
  void DestroyComponentNow(Component* c);

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<Node>> children_;
  Transform* transform_ = nullptr;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
};

// Deep copy of original (components copied, Refs inside the tree re-targeted through the
// type's registered fields and Component::OnCloned) under parent, or as a root of the active
// scene. The copy's name gets "(Clone)". Local position/rotation/scale are kept relative to
// the new parent.
Node* Instantiate(const Node& original, Node* parent = nullptr);
// The same, filling map with original -> copy for every node and component copied.
Node* Instantiate(const Node& original, Node* parent, CloneMap& map);
// Copies the component's node and returns the copy's matching component.
template <typename T>
T* Instantiate(const T& original, Node* parent = nullptr) requires std::is_base_of_v<Component, T> {
  const Node* n = original.node();
  if (!n) return nullptr;
  CloneMap map;
  if (!Instantiate(*n, parent, map)) return nullptr;
  return dynamic_cast<T*>(map.Find(&original));
}

}  // namespace pf
