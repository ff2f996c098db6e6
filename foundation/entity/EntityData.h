#pragma once
// Base of every show record: the entity id and the local pose the entity takes on show.
// Records answer the reference pool's Clear.
#include <string>

#include "platform/core/Math.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class EntityData : public pf::IReference {
 public:
  explicit EntityData(int entityId = 0) : m_Id(entityId) {}

  int Id() const { return m_Id; }
  pf::Vec3 Position() const { return m_Position; }
  void SetPosition(pf::Vec3 position) { m_Position = position; }
  pf::Quat Rotation() const { return m_Rotation; }
  void SetRotation(pf::Quat rotation) { m_Rotation = rotation; }

  // Id 0, zero position, identity rotation. Records reset their own fields as well.
  void Clear() override;
  virtual std::string GetModelPath();

 protected:
  int m_Id = 0;
  pf::Vec3 m_Position{};
  pf::Quat m_Rotation{};
};

}  // namespace hm
