/*
 * Writes render settings straight into the pipeline asset of the engine's current quality level.
 * The asset is looked up again on each call, and a missing or unsuitable one ends the call
 * quietly. Because the values live in the asset, a level switch has to carry them across.
 */
#include "foundation/utility/Common.h"

#include <memory>

#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderPipeline.h"

namespace hm {

void Common::SetShadowsMaxDistance(float distance, bool bIsWorldMap) {
  auto* settings = dynamic_cast<pf::ForwardPipelineAsset*>(pf::QualitySettings::renderPipeline());
  if (!settings) return;
  settings->shadowDistance = distance;
  settings->shadowCascadeCount = bIsWorldMap ? 2 : 3;
}

void Common::SetQualityLevel(int index, bool applyExpensiveChanges) {
  // Held, so the old settings outlive the switch.
  const std::shared_ptr<pf::RenderPipelineAsset> old =
      pf::QualitySettings::GetRenderPipelineAssetAt(pf::QualitySettings::GetQualityLevel());
  pf::QualitySettings::SetQualityLevel(index, applyExpensiveChanges);
  auto* from = dynamic_cast<pf::ForwardPipelineAsset*>(old.get());
  // Looked up after the switch, so this is the new level's asset. If both levels share one asset,
  // the copy below changes nothing.
  auto* to = dynamic_cast<pf::ForwardPipelineAsset*>(pf::QualitySettings::renderPipeline());
  if (!from || !to) return;
  to->shadowDistance = from->shadowDistance;
  to->shadowCascadeCount = from->shadowCascadeCount;
}

void Common::SetKawaseBlureRenderPassEvent(int evt) {
  pf::RenderPipelineAsset* settings = pf::QualitySettings::renderPipeline();
  // An empty list or a null first entry must end here, before the dereference below.
  if (!settings || settings->rendererDataList().empty() || !settings->rendererDataList().front()) return;
  pf::RendererData& renderer = *settings->rendererDataList().front();
  for (auto& feature : renderer.rendererFeatures) {
    if (auto* blur = dynamic_cast<pf::KawaseBlurFeature*>(feature.get())) {
      blur->renderPassEvent = evt;
      break;
    }
  }
  renderer.SetDirty();
}

}  // namespace hm
