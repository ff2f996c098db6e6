#pragma once
// Base of the framework's service components: registers the service under its own type in
// the ServiceRegistry when created and removes it when destroyed. Services are not copyable.
#include "platform/core/Component.h"
#include "platform/framework/ServiceRegistry.h"

namespace pf {

class World;
class AssetLoader;
class EventComponent;
class BaseEventArgs;

class FrameworkComponent : public Component {
 public:
  FrameworkComponent() = default;
  FrameworkComponent(const FrameworkComponent&) = delete;
  FrameworkComponent& operator=(const FrameworkComponent&) = delete;
  ~FrameworkComponent() override { ServiceRegistry::Unregister(this); }

 protected:
  // The world of this component's scene, else World::Current().
  World* GetWorld() const;
  // The base service's asset loader, or a default one without a base service.
  static AssetLoader& GetAssetLoader();
  // Fires through the event service; without one the event is released unheard.
  static void FireEvent(void* sender, BaseEventArgs* e);

  template <typename T>
  void RegisterAs(T* self) {
    ServiceRegistry::Register<T>(self);
  }
};

}  // namespace pf
