/*
 * Switches a timeline director between named assets and plays animations on the animators bound to
 * it. Start fills the lookup tables from the director's outputs and the playables list, and the
 * other methods search them, so calls made before Start find nothing.
 */
#include "ui/widgets/UITimeLine.h"

#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Input.h"
#include "platform/framework/BaseComponent.h"

namespace hm {
namespace {
// A component by its node's name.
std::string NameOf(const pf::Object* o) {
  if (!o) return "null";
  if (auto* c = dynamic_cast<const pf::Component*>(o); c && c->node()) return c->node()->name();
  return o->name();
}
}  // namespace

void UITimeLine::Start() {
  if (!node()) return;
  m_Director = node()->GetComponent<pf::TimelineDirector>();
  if (pf::TimelineDirector* director = m_Director.Get()) {
    for (const pf::TimelineDirector::OutputBinding& b : director->outputs()) {
      if (!b.output.hasSourceObject()) continue;
      // May be null. Such an output is still recorded and logged as "null", but the cast below
      // then yields null and no animator is added.
      pf::Object* bound = b.boundObject.Get();
      m_Binds.emplace(b.output.streamName, b.boundObject);
      pf::Log::Info(pf::Cat("[UITimeLine] ", b.output.streamName, " bound to ", NameOf(bound)));
      if (auto* animator = dynamic_cast<pf::Animator*>(bound); animator && animator->node())
        m_Animators.emplace(animator->node()->name(), animator);
    }
  }
  // When two playables share a name, the later one wins.
  for (const Playable& p : playables) m_Assets[p.name] = p.timeLineAsset;
}

void UITimeLine::Play(const std::string& name) {
  auto it = m_Assets.find(name);
  pf::TimelineDirector* director = m_Director.Get();
  if (it == m_Assets.end() || !director) return;
  director->SetPlayableAsset(it->second);
  // Comes after the asset is set, so that the outputs being bound are those of the new asset.
  director->RebindPlayableGraphOutputs();
}

// Swaps the asset as Play does but leaves the graph's outputs alone.
void UITimeLine::RebindAsset(const std::string& name) {
  auto it = m_Assets.find(name);
  pf::TimelineDirector* director = m_Director.Get();
  if (it == m_Assets.end() || !director) return;
  director->SetPlayableAsset(it->second);
}

void UITimeLine::PlayAnimator(const std::string& goName, const std::string& animName) {
  auto it = m_Animators.find(goName);
  if (it == m_Animators.end()) return;
  if (pf::Animator* animator = it->second.Get()) animator->Play(animName);
}

void UITimeLine::Update() {
  // Tested first, so the service is looked up only in a frame where the key goes down.
  if (!pf::Input::GetKeyDown(pf::KeyCode::P)) return;
  // A developer shortcut: only in builds with the GM tools on.
  pf::BaseComponent* base = GameEntry::Base();
  if (!base || !base->NeedGM()) return;
  PlayAnimator("FX_UI_HeroAdvance", "FX_UI_HeroAdvanced_LStarsuccess1_1");
  Play("test");
}

}  // namespace hm
