#pragma once
// A plain effect object (not an entity): loads an asset through the resource queue and puts
// one instance of it under a parent at an offset. Destroy (or the object's end) removes the
// instance; a load that completes afterwards instantiates nothing and gives the asset back.
// A failed load leaves the object empty. Main thread only.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {
class Node;
class Transform;
}  // namespace pf

namespace hm {

class EffectObject {
 public:
  EffectObject(std::string assetPath, pf::Transform* _parent, pf::Vec3 offset);
  ~EffectObject();
  EffectObject(const EffectObject&) = delete;
  EffectObject& operator=(const EffectObject&) = delete;

  void Destroy();

  bool isDestroy() const { return m_kState->isDestroy; }
  pf::Transform* m_parent() const { return m_kState->parent.Get(); }
  // The instance; null before the load, after a failed one and after Destroy.
  pf::Node* m_instanceObject() const { return m_kState->instance.Get(); }

 private:
  // Shared with the load's callbacks, which may run after this object is gone.
  struct State {
    std::string assetPath;
    pf::Ref<pf::Transform> parent;
    pf::Ref<pf::Node> instance;
    bool isDestroy = false;
  };

  std::shared_ptr<State> m_kState;
};

}  // namespace hm
