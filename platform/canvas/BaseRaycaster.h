#pragma once
// A source of pointer hits for the EventSystem: the canvas raycasters and the toolkit's panels.
// Sources list themselves while they exist; EventSystem::RaycastAll asks every one that is
// enabled, in the order they were made.
#include <vector>

#include "platform/canvas/PointerEventData.h"

namespace pf {

class BaseRaycaster {
 public:
  BaseRaycaster();
  virtual ~BaseRaycaster();
  BaseRaycaster(const BaseRaycaster&);
  BaseRaycaster& operator=(const BaseRaycaster&) = delete;

  // Appends the hits at the pointer's position, unsorted.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const = 0;
  virtual bool raycastEnabled() const = 0;

  static const std::vector<BaseRaycaster*>& all();
};

}  // namespace pf
