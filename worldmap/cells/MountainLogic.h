#pragma once
// The ground model of one cell: shows the MountainLink preset of the camera's detail row
// (row id - 1) by scale, the others scaled to zero; parked when made invisible.
#include <memory>

#include "foundation/entity/MountainData.h"
#include "foundation/entity/ParkedEntity.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"

namespace hm {

class MountainLink;

class MountainLogic : public ParkedEntity {
 public:
  std::shared_ptr<MountainData> m_data;
  pf::Ref<MountainLink> m_link;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  // Scales the presets for the camera's current view distance; nothing without a link or a
  // detail row.
  void OnCameraDistance();

 private:
  pf::EventSubscription m_kDistance;
};

}  // namespace hm
