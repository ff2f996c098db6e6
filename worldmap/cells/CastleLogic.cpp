/*
 * Keeps a player city's visibility in step with the camera distance, from a first check in OnShow
 * through each distance event until OnHide drops the subscription.
 */
#include "worldmap/cells/CastleLogic.h"

#include <string>

#include "foundation/events/GameEvents.h"
#include "platform/core/Log.h"
#include "worldmap/cells/MapEntityLevel.h"

namespace hm {

void CastleLogic::OnShow(const std::any& userData) {
  data.reset();
  Entity::OnShow(userData);
  if (!entityData) return;
  data = std::dynamic_pointer_cast<CastleData>(entityData);
  if (!data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  m_kCameraDistance =
      MapEntityLevel::Listen(CameraDistanceArgs::EventId, pf::EventHandler::Of<&CastleLogic::OnCameraDistance>(this));
  SoftHideOrShow(!isInIconType());
}

void CastleLogic::OnHide(bool isShutdown, const std::any& userData) {
  m_kCameraDistance.Reset();
  Entity::OnHide(isShutdown, userData);
}

void CastleLogic::OnCameraDistance(void*, pf::BaseEventArgs&) { SoftHideOrShow(!isInIconType()); }

bool CastleLogic::isInIconType() const {
  // A missing record counts as an icon level, and the test comes first because the right side
  // dereferences data.
  return !data || MapEntityLevel::IsInIconType(std::to_string(data->Building().tid));
}

}  // namespace hm
