#pragma once
// Behaviour attached to a Node, with the engine's lifecycle:
//   Awake      once, when the node is first active in the hierarchy (even if disabled)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, before its first Update or FixedUpdate
//   Update / LateUpdate / FixedUpdate   every frame (fixed step) while enabled and active
//   OnDisable  mirror of OnEnable (also before destruction)
//   OnDestroy  at destruction, when Awake had run
//   OnTransformParentChanged   after Node::SetParent gave its node, or a node above it, another
//              parent (when Awake had run)
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace pf {

class Node;
class Transform;
class CloneMap;
class World;

class Component : public Object {
 public:
  Component() = default;
  // Copies the enabled flag and name; the copy is not attached to any node.
  Component(const Component& other);
  ~Component() override;

  Node* node() const { return node_; }
  Transform* transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its node active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }
  bool started() const { return started_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTransformParentChanged() {}

  // After Instantiate copied this component and re-targeted its registered fields: point
  // other Refs that named objects of the original tree at their copies (map.Remap(field)).
  // Called before Awake of the copy.
  virtual void OnCloned(const CloneMap& map) { (void)map; }

 private:
  friend class Node;
  friend class World;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;        // OnEnable ran and OnDisable has not
  World* world_ = nullptr;   // world whose update list holds it while live
  int updateIndex_ = -1;     // slot in that list
};

}  // namespace pf
