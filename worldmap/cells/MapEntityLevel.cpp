/*
 * Chooses between icon and model display for the map entities by the camera's view distance, and
 * hands them event subscriptions to hold while shown.
 */
#include "worldmap/cells/MapEntityLevel.h"

#include <utility>

#include "foundation/entry/GameEntry.h"
#include "platform/framework/EventComponent.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/scene/GameScene.h"

namespace hm {

bool MapEntityLevel::IsInIconType(std::string_view key) {
  const CameraController* camera = CameraController::Instance();
  // Without a camera the scene is asked for the level at distance 0.
  const float distance = camera != nullptr ? camera->ViewDistance() : 0.0f;
  return GameScene::Instance()->GetStepLess(distance, key) != kModelLevel;
}

pf::EventSubscription MapEntityLevel::Listen(int eventId, pf::EventHandler handler) {
  pf::EventComponent* events = GameEntry::Event();
  if (events == nullptr) return {};
  return pf::EventSubscription(*events, eventId, std::move(handler));
}

}  // namespace hm
