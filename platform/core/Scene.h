#pragma once
// A loaded scene: a name, an asset path and its root nodes. Scenes are owned by the World.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Node.h"

namespace pf {

class World;

class Scene {
 public:
  Scene(World* world, std::string name, std::string path);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  bool isLoaded() const { return loaded_; }
  World* world() const { return world_; }
  int handle() const { return handle_; }

  int rootCount() const { return static_cast<int>(roots_.size()); }
  Node* GetRoot(int index) const;
  std::vector<Node*> GetRootNodes() const;
  // Root by name, or nullptr.
  Node* FindRoot(std::string_view name) const;

  // First component of type T on an active node (or any node) of this scene, depth first.
  template <typename T>
  T* FindFirstObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& r : roots_) {
      auto v = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
  }

 private:
  friend class World;
  friend class Node;
  friend Node* Instantiate(const Node& original, Node* parent, CloneMap& map);
  void AddRoot(std::unique_ptr<Node> n, int index = -1);
  std::unique_ptr<Node> TakeRoot(Node* n);
  // Destroys every root at once (with OnDisable/OnDestroy).
  void DestroyAll();

  World* world_;
  std::string name_;
  std::string path_;
  std::vector<std::unique_ptr<Node>> roots_;
  int handle_;
  bool loaded_ = true;
};

}  // namespace pf
