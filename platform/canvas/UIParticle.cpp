/*
 * Gathers particle systems on request and hands out plain pointers to the survivors. The list is a
 * snapshot, so systems added later appear after the next RefreshParticles.
 */
#include "platform/canvas/UIParticle.h"

#include "platform/core/Node.h"
#include "platform/engine/ParticleSystem.h"

namespace pf {

void UIParticle::RefreshParticles() {
  particles_.clear();
  if (!node()) return;
  for (ParticleSystem* p : node()->GetComponentsInChildren<ParticleSystem>(true)) particles_.emplace_back(p);
}

std::vector<ParticleSystem*> UIParticle::particles() const {
  std::vector<ParticleSystem*> out;
  for (const Ref<ParticleSystem>& p : particles_)
    if (ParticleSystem* s = p.Get()) out.push_back(s);
  return out;
}

}  // namespace pf
