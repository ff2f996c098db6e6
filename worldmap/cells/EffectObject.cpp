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
  callbacks.LoadAssetSuccessCallback = [state = m_kState](const std::string&, pf::Object* asset, float,
                                                          const std::any& userData) {
    state->holdsAsset = true;
    if (state->isDestroy) {
      Release(*state);
      return;
    }
    const auto* source = dynamic_cast<const pf::Node*>(asset);
    pf::Transform* parent = state->parent.Get();
    if (source == nullptr || parent == nullptr) {
      Release(*state);
      return;
    }
    pf::Node* instance = pf::Instantiate(*source, parent->node());
    if (instance == nullptr) {
      Release(*state);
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
  resource->LoadAsset(m_kState->assetPath, &pf::AssetType::Of<pf::Node>(), 0, callbacks, offset);
}

EffectObject::~EffectObject() { Destroy(); }

void EffectObject::Destroy() {
  State& state = *m_kState;
  if (pf::Node* instance = state.instance.Get()) pf::Destroy(instance);
  state.instance.Reset();
  state.isDestroy = true;
  Release(state);
}

void EffectObject::Release(State& state) {
  if (!state.holdsAsset) return;
  state.holdsAsset = false;
  if (QueuedResourceComponent* resource = GameEntry::Resource()) resource->UnloadAsset(state.assetPath);
}

}  // namespace hm
