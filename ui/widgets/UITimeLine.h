#pragma once
// Named timelines and animators of a UI timeline director. On start it takes the director on
// its node, maps the current timeline's output bindings that have a source object by stream
// name and their animators by node name (the first of a name wins; every bound object is
// logged), and maps `playables` by name. While the base setting NeedGM is on, key P plays the
// developer check: "FX_UI_HeroAdvanced_LStarsuccess1_1" on the animator "FX_UI_HeroAdvance" and
// the timeline "test".
//
// Prefab type "UITimeLine": "playables" ([{"name": ..., "timeLineAsset": asset key}]).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/engine/Animator.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineDirector.h"

namespace hm {

class UITimeLine : public pf::Component {
 public:
  struct Playable {
    std::string name;
    std::shared_ptr<pf::TimelineAsset> timeLineAsset;
  };

  std::vector<Playable> playables;
  std::map<std::string, std::shared_ptr<pf::TimelineAsset>> m_Assets;
  std::map<std::string, pf::Ref<pf::Animator>> m_Animators;
  std::map<std::string, pf::Ref<pf::Object>> m_Binds;
  pf::Ref<pf::TimelineDirector> m_Director;

  // Sets the named timeline and rebinds the graph outputs.
  void Play(const std::string& name);
  // Sets the named timeline without rebinding.
  void RebindAsset(const std::string& name);
  void PlayAnimator(const std::string& goName, const std::string& animName);

  void Start() override;
  void Update() override;
};

}  // namespace hm
