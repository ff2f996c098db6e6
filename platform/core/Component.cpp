/*
 * Switches a component on and off through its node, which runs the activation steps, and takes it
 * off its world's list on destruction.
 */
#include "platform/core/Component.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace pf {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
  if (world_) world_->RemoveLive(this);
}

Transform* Component::transform() const { return node_ ? node_->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so a detached component keeps the setting.
  if (!node_ || destroyed()) return;
  if (enabled) {
    if (node_->activeInHierarchy()) node_->ActivateComponent(this);
  } else {
    node_->DeactivateComponent(this);
  }
}

}  // namespace pf
