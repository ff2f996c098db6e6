/*
 * Switches a cell's ground model between detail presets as the camera moves. OnInit finds the
 * preset list on the node, OnShow subscribes to distance events, and each event rescales the whole
 * list.
 */
#include "worldmap/cells/MountainLogic.h"

#include "foundation/config/StepLess.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "platform/core/Node.h"
#include "platform/framework/EventComponent.h"
#include "ui/helper/UIHelper.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/MountainLink.h"

namespace hm {

void MountainLogic::OnInit(const std::any& userData) {
  ParkedEntity::OnInit(userData);
  m_link = pf::Ref<MountainLink>(node() != nullptr ? node()->GetComponent<MountainLink>() : nullptr);
}

void MountainLogic::OnShow(const std::any& userData) {
  ParkedEntity::OnShow(userData);
  m_data = std::dynamic_pointer_cast<MountainData>(entityData);
  if (pf::EventComponent* events = GameEntry::Event()) {
    m_kDistance = pf::EventSubscription(*events, CameraDistanceArgs::EventId,
                                        pf::EventHandler(this, [this](void*, pf::BaseEventArgs&) { OnCameraDistance(); }));
  }
}

void MountainLogic::OnHide(bool isShutdown, const std::any& userData) {
  // Dropped before the base class hides the entity, because the handler captures this object.
  m_kDistance.Reset();
  ParkedEntity::OnHide(isShutdown, userData);
}

void MountainLogic::OnCameraDistance() {
  MountainLink* link = m_link.Get();
  CameraController* camera = CameraController::Instance();
  if (link == nullptr || camera == nullptr) return;
  const StepLess* row = camera->GetStepLess(camera->ViewDistance());
  if (row == nullptr) return;
  // Row ids count from 1 and presets from 0: row id 3 shows preset 2 and scales the others to
  // zero. An id beyond the list leaves no preset shown.
  const int shown = row->id - 1;
  for (size_t i = 0; i < link->MountainPreset.size(); ++i)
    UIHelper::SetActiveSize(link->MountainPreset[i].Get(), static_cast<int>(i) == shown);
}

}  // namespace hm
