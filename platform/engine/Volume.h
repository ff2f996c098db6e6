#pragma once
// A post-processing volume: a profile of effects that applies everywhere (global) or inside
// the node's colliders, blended in by weight; cameras take the volumes of the layers in their
// volume layer mask (AdditionalCameraData). Prefab type "Volume": "isGlobal", "weight",
// "priority", "profile" (a profile asset key or an inline profile, see VolumeProfile).
//
// `sharedProfile` may be shared with other volumes; `profile()` gives this volume its own copy
// on first use.
#include <memory>

#include "platform/core/Component.h"
#include "platform/engine/VolumeProfile.h"

namespace pf {

class Volume : public Component {
 public:
  static void RegisterType();

  bool isGlobal = true;
  float weight = 1.0f;
  float priority = 0.0f;
  std::shared_ptr<VolumeProfile> sharedProfile;

  // This volume's own profile (a copy of the shared one made on first use; a new empty one
  // when there is none).
  VolumeProfile* profile();
};

}  // namespace pf
