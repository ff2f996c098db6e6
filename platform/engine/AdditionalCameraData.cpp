/*
 * Binds the prefab field names of a camera's rendering settings to the component's members, under
 * the type name that prefabs use.
 */
#include "platform/engine/AdditionalCameraData.h"

#include "platform/assets/ComponentFields.h"

namespace pf {

void AdditionalCameraData::RegisterType() {
  ComponentFields::Register<AdditionalCameraData>("AdditionalCameraData")
      .Field("volumeLayerMask", &AdditionalCameraData::volumeLayerMask)
      .Field("renderPostProcessing", &AdditionalCameraData::renderPostProcessing)
      .Field("renderShadows", &AdditionalCameraData::renderShadows);
}

}  // namespace pf
