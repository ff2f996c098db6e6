#pragma once
// Marks a hero slot in the troop 3D scene: slot 1..3; other values leave the old one.
#include "platform/core/Component.h"

namespace hm {

class RT_Troops3D_HeroSlot : public pf::Component {
 public:
  int m_iSlotIndex = 0;

  int SlotIndex() const { return m_iSlotIndex; }
  void SetSlotIndex(int value) {
    if (value >= 1 && value <= 3) m_iSlotIndex = value;
  }
};

}  // namespace hm
