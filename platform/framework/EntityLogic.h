#pragma once
// Base of an entity's logic component, with the callbacks of the entity service.
// userData is what ShowEntity/AttachEntity were given.
#include <any>
#include <string>

#include "platform/core/Component.h"

namespace pf {

class EntityGroup;
class Transform;

class EntityLogic : public Component {
 public:
  int Id() const { return m_iId; }
  const std::string& EntityAssetName() const { return m_kAssetName; }
  EntityGroup* Group() const { return m_pGroup; }
  bool Available() const { return m_bAvailable; }
  bool Visible() const { return m_bVisible; }
  void SetVisible(bool visible);

  // Once per instance, before its first show.
  virtual void OnInit(const std::any& userData) { (void)userData; }
  // When the hidden instance goes back to the pool.
  virtual void OnRecycle() {}
  virtual void OnShow(const std::any& userData) { (void)userData; }
  virtual void OnHide(bool isShutdown, const std::any& userData) { (void)isShutdown, (void)userData; }
  virtual void OnAttached(EntityLogic* childEntity, Transform* parentTransform, const std::any& userData) {
    (void)childEntity, (void)parentTransform, (void)userData;
  }
  virtual void OnDetached(EntityLogic* childEntity, const std::any& userData) {
    (void)childEntity, (void)userData;
  }
  virtual void OnAttachTo(EntityLogic* parentEntity, Transform* parentTransform, const std::any& userData) {
    (void)parentEntity, (void)parentTransform, (void)userData;
  }
  virtual void OnDetachFrom(EntityLogic* parentEntity, const std::any& userData) {
    (void)parentEntity, (void)userData;
  }
  // Every frame while shown.
  virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {
    (void)elapseSeconds, (void)realElapseSeconds;
  }

 protected:
  // Default: activates or deactivates the node.
  virtual void InternalSetVisible(bool visible);

 private:
  friend class EntityComponent;
  int m_iId = 0;
  std::string m_kAssetName;
  EntityGroup* m_pGroup = nullptr;
  bool m_bAvailable = false;
  bool m_bVisible = false;
  bool m_bInitialised = false;
};

}  // namespace pf
