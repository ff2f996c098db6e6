/*
 * Drives a construction's visibility from the camera distance and its layer from the selected
 * cell. OnShow subscribes to both events only once the record has proved to be of the right type,
 * and OnHide drops both subscriptions before the base class hides the entity.
 */
#include "worldmap/cells/ConstructLogic.h"

#include <string>

#include "foundation/entity/EffectLogic.h"
#include "foundation/events/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "worldmap/cells/MapEntityLevel.h"

namespace hm {

void ConstructLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  if (!entityData) return;
  if (!Data()) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  m_kSelectMapTiled = MapEntityLevel::Listen(SelectMapTiled::EventId,
                                             pf::EventHandler::Of<&ConstructLogic::OnSelectMapTiled>(this));
  m_kCameraDistance = MapEntityLevel::Listen(CameraDistanceArgs::EventId,
                                             pf::EventHandler::Of<&ConstructLogic::OnCameraDistance>(this));
  SoftHideOrShow(!isInIconType());
}

void ConstructLogic::OnHide(bool isShutdown, const std::any& userData) {
  m_kSelectMapTiled.Reset();
  m_kCameraDistance.Reset();
  Entity::OnHide(isShutdown, userData);
}

bool ConstructLogic::isInIconType() const {
  const std::shared_ptr<ConstructData> data = Data();
  return !data || MapEntityLevel::IsInIconType(std::to_string(static_cast<int>(data->Tid())));
}

void ConstructLogic::ShowOutLine() {
  pf::Node* n = node();
  // Skips the layer change when the node is already on the outline layer, as after selecting the
  // same cell twice.
  if (n != nullptr && n->layer() != kOutlineLayer) EffectLogic::ChangeLayer(n, kOutlineLayer);
}

// Leaves the layer as it is and only applies the icon level rule again.
void ConstructLogic::HideOutLine() { SoftHideOrShow(!isInIconType()); }

void ConstructLogic::OnCameraDistance(void*, pf::BaseEventArgs&) { SoftHideOrShow(!isInIconType()); }

void ConstructLogic::OnSelectMapTiled(void*, pf::BaseEventArgs& e) {
  const std::shared_ptr<ConstructData> data = Data();
  if (!data) return;
  // The cast relies on this handler being subscribed to SelectMapTiled::EventId alone.
  if (static_cast<SelectMapTiled&>(e).TiledID() == data->TiledId()) {
    ShowOutLine();
  } else {
    HideOutLine();
  }
}

}  // namespace hm
