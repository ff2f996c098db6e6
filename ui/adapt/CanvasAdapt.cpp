/*
 * Carries two scaling values between a property set and the node's canvas scaler. Applying and
 * copying handle the same pair, so a copied set can be applied again; without a scaler both return
 * before touching anything.
 */
#include "ui/adapt/CanvasAdapt.h"

namespace hm {

void CanvasAdapt::RegisterType() { RegisterAdapter<CanvasAdapt>("CanvasAdapt"); }

void CanvasAdapt::ApplyConfig(const CanvasAdaptConfig& config) {
  pf::CanvasScaler* scaler = Adapted("CanvasAdapt");
  if (!scaler) return;
  scaler->referenceResolution = config.referenceResolution;
  scaler->matchWidthOrHeight = config.matchWidthOrHeight;
}

void CanvasAdapt::CopyProperty(CanvasAdaptConfig& config) {
  pf::CanvasScaler* scaler = Adapted("CanvasAdapt");
  if (!scaler) return;
  config.referenceResolution = scaler->referenceResolution;
  config.matchWidthOrHeight = scaler->matchWidthOrHeight;
}

}  // namespace hm
