/*
 * Loads an effect asset asynchronously and keeps what comes of it in a State shared with the load
 * callbacks. The constructor queues the load, the success callback creates the instance, and
 * Destroy removes it or marks the state so that a later completion creates nothing.
 */
#include "worldmap/cells/EffectObject.h"

#include <utility>

#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"

namespace hm {

EffectObject::EffectObject(std::string assetPath, pf::Transform* _parent, pf::Vec3 offset)
    : m_kState(std::make_shared<State>()) {
  m_kState->assetPath = std::move(assetPath);
  m_kState->parent = pf::Ref<pf::Transform>(_parent);
  QueuedResourceComponent* resource = GameEntry::Resource();
  if (resource == nullptr) {
    pf::Log::Warning(pf::Cat("[EffectObject] No resource service for ", m_kState->assetPath));
    return;
  }
  LoadAssetCallbacks callbacks;
  // Captures the state and not this, because the load may finish after the EffectObject has been
  // deleted.
  callbacks.LoadAssetSuccessCallback = [state = m_kState](const std::string&, pf::Object* asset, float,
                                                          const std::any& userData) {
    const auto* source = dynamic_cast<const pf::Node*>(asset);
    pf::Transform* parent = state->parent.Get();
    pf::Node* instance = nullptr;
    // The parent is looked up again at completion, since it may have gone during the load; an
    // asset that is not a node also yields no instance.
    if (!state->isDestroy && source != nullptr && parent != nullptr) {
      instance = pf::Instantiate(*source, parent->node());
    }
    if (instance == nullptr) {
      // Nothing made of it: the asset goes back to the queue, which keeps or frees it.
      if (QueuedResourceComponent* resource = GameEntry::Resource()) resource->UnloadAsset(asset);
      return;
    }
    const auto* at = std::any_cast<pf::Vec3>(&userData);
    instance->transform()->SetLocalPosition(at != nullptr ? *at : pf::Vec3::zero());
    state->instance = pf::Ref<pf::Node>(instance);
  };
  callbacks.LoadAssetFailureCallback = [state = m_kState](const std::string& name, LoadResourceStatus,
                                                          const std::string& message, const std::any&) {
    pf::Log::Warning(pf::Cat("[EffectObject] Load of ", name, " failed: ", message));
  };
  // The offset travels as the load's user data and comes back in the success callback as the local
  // position.
  resource->LoadAsset(m_kState->assetPath, callbacks, offset);
}

EffectObject::~EffectObject() { Destroy(); }

void EffectObject::Destroy() {
  State& state = *m_kState;
  // Can run twice, as when the destructor follows an explicit call: the second time the reference
  // is empty and nothing is destroyed.
  if (pf::Node* instance = state.instance.Get()) pf::Destroy(instance);
  state.instance.Reset();
  state.isDestroy = true;
}

}  // namespace hm
