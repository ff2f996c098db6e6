/*
 * Gives services their world, asset loader and event queue, each with a fallback when the
 * preferred source is absent.
 */
#include "platform/framework/FrameworkComponent.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"

namespace pf {

World* FrameworkComponent::GetWorld() const {
  if (node() != nullptr && node()->scene() != nullptr) return node()->scene()->world();
  return World::Current();
}

AssetLoader& FrameworkComponent::GetAssetLoader() {
  if (auto* base = ServiceRegistry::Get<BaseComponent>()) return base->GetAssetLoader();
  // Created on the first call without a base service, then shared by later ones.
  static AssetLoader fallback;
  return fallback;
}

void FrameworkComponent::FireEvent(void* sender, BaseEventArgs* e) {
  if (auto* events = ServiceRegistry::Get<EventComponent>()) {
    events->Fire(sender, e);
  } else if (e != nullptr) {
    // No bus will release the event, so it is done here.
    ReferencePool::Release(e);
  }
}

}  // namespace pf
