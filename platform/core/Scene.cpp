/*
 * Keeps a scene's root nodes in order and owns them through unique_ptr. AddRoot and TakeRoot pass
 * that ownership in and out and update the node's scene pointer with it, while DestroyAll empties
 * the list one root at a time.
 */
#include "platform/core/Scene.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pf {

Scene::Scene(World* world, std::string name, std::string path)
    : world_(world), name_(std::move(name)), path_(std::move(path)), handle_(0) {}

Scene::~Scene() { roots_.clear(); }

Node* Scene::GetRoot(int index) const {
  if (index < 0 || index >= rootCount()) return nullptr;
  return roots_[index].get();
}

std::vector<Node*> Scene::GetRootNodes() const {
  std::vector<Node*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

Node* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

void Scene::AddRoot(std::unique_ptr<Node> n, int index) {
  n->parent_ = nullptr;
  n->scene_ = this;
  // The default -1 and an index at or past the end both append.
  if (index < 0 || index >= rootCount()) {
    roots_.push_back(std::move(n));
  } else {
    roots_.insert(roots_.begin() + index, std::move(n));
  }
}

std::unique_ptr<Node> Scene::TakeRoot(Node* n) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == n) {
      // Ownership has to leave the vector before the erase, which would otherwise delete the node.
      auto owned = std::move(*it);
      roots_.erase(it);
      owned->scene_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

// Rereads the front root on each pass instead of iterating, because callbacks may change roots_
// and invalidate an iterator.
void Scene::DestroyAll() {
  // Callbacks may create new roots here; give up on callbacks after a bound.
  for (int guard = 0; !roots_.empty() && guard < 100000; ++guard) roots_.front()->DestroyNow();
  if (!roots_.empty()) {
    Log::Error(Cat("[Scene.Unload] ", name_, " kept making roots while unloading"));
    roots_.clear();
  }
}

}  // namespace pf
