/*
 * Forwards a raw image's grey switch to GrayMaterialState, as ImageExtension does for images.
 */
#include "ui/extensions/RawImageExtension.h"

#include "platform/canvas/RawImage.h"
#include "ui/extensions/GrayMaterialState.h"

namespace hm {

void RawImageExtension::SetGray(pf::RawImage* image, bool value) { GrayMaterialState::SetGray(image, value); }

}  // namespace hm
