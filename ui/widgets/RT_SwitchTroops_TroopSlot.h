#pragma once
// Marks a hero slot of a troop in the troop-switch 3D scene: troop 1..5, hero slot 1..3;
// other values leave the old one.
#include "platform/core/Component.h"

namespace hm {

class RT_SwitchTroops_TroopSlot : public pf::Component {
 public:
  int m_iTroopIndex = 0;
  int m_iHeroSlotIndex = 0;

  int TroopIndex() const { return m_iTroopIndex; }
  void SetTroopIndex(int value) {
    if (value >= 1 && value <= 5) m_iTroopIndex = value;
  }
  int HeroSlotIndex() const { return m_iHeroSlotIndex; }
  void SetHeroSlotIndex(int value) {
    if (value >= 1 && value <= 3) m_iHeroSlotIndex = value;
  }
};

}  // namespace hm
