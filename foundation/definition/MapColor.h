/*
 * Holds a second, fully opaque relation palette with channel values of its own: SelfColor is (120,
 * 227, 53) here and (113, 239, 125) in GameDef, so the two are not interchangeable.
 */
#pragma once
// Relation colours of troop names and heads.
#include "foundation/definition/GameDef.h"

namespace hm {

class MapColor {
 public:
  MapColor() = delete;
  static constexpr pf::Color SelfColor = GameColorRgb(120, 227, 53);
  static constexpr pf::Color SameCamp = GameColorRgb(113, 180, 255);
  static constexpr pf::Color FriendlyCamp = GameColorRgb(107, 218, 241);
  static constexpr pf::Color EnemyCamp = GameColorRgb(247, 118, 104);
  static constexpr pf::Color White = GameColorRgb(255, 255, 255);
  static constexpr pf::Color Empty = GameColorRgb(255, 255, 255);
};

}  // namespace hm
