#pragma once
// The leading hero's model inside a troop: attached to the troop's node, it plays the
// troop's animation triggers and the hero's march effect.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/config/HeroConfig.h"
#include "foundation/entity/Entity.h"
#include "foundation/entity/TroopHeroData.h"
#include "platform/core/Ref.h"

namespace pf {
class Animator;
}  // namespace pf

namespace hm {

class TroopHeroLogic : public Entity {
 public:
  void SetAnimater(const std::string& name);
  void ResetAnimater(const std::string& name);
  // Replace the march effect with the hero's walk, run or escape effect.
  void PlayMoveEffect();
  void PlayRunEffect();
  void PlayEscapeEffect();
  void RemoveEffect();

  pf::Animator* Animator() const { return animator.Get(); }
  int EffectEntity() const { return m_effectobj; }
  const HeroConfig& Config() const { return _config; }
  const std::string& LastTrigger() const { return last_triger; }

 protected:
  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

 private:
  void PlayEffect(std::string_view effectName);

  pf::Ref<pf::Animator> animator;
  int m_effectobj = 0;
  std::shared_ptr<TroopHeroData> _heroData;
  HeroConfig _config{};
  std::string last_triger;
};

}  // namespace hm
