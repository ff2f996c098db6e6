#pragma once
// The detail level rule of the map entities: a kind is shown as an icon (its HUD stands for it)
// unless the world-map scene's level of its key at the camera's view distance is 2; and the
// listeners the map entities hold while shown.
#include <string_view>

#include "platform/framework/EventHandler.h"
#include "platform/framework/EventSubscription.h"

namespace hm {

class MapEntityLevel {
 public:
  static constexpr int kModelLevel = 2;

  // GameScene.GetStepLess(CameraController.ViewDistance, key) != 2.
  static bool IsInIconType(std::string_view key);
  // A listener on the game's event service; empty without one.
  static pf::EventSubscription Listen(int eventId, pf::EventHandler handler);
};

}  // namespace hm
