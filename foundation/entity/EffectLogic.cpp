/*
 * Runs one effect from show to hide. OnInit notes the node's layer, OnShow places the effect and
 * applies batching, sorting, end time and layer, OnUpdate follows the parent and watches the
 * clock, and OnHide undoes the reparenting and the sorting shift. Instances can be shown again, so
 * m_bBatched and m_iAppliedSorting record what has to be undone.
 */
#include "foundation/entity/EffectLogic.h"

#include "foundation/entity/EffectLogicHooks.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EntityGroup.h"

namespace hm {
namespace {

constexpr const char* kStoryLayer = "Story";

}  // namespace

void EffectLogic::ChangeLayer(pf::Node* root, int layer) {
  if (root == nullptr) return;
  for (pf::Transform* t : root->GetComponentsInChildren<pf::Transform>(true)) {
    if (pf::Node* n = t->node()) n->SetLayer(layer);
  }
}

double EffectLogic::RealtimeSinceStartup() {
  const pf::World* world = pf::World::Current();
  return world != nullptr ? world->clock().realtimeSinceStartup() : 0.0;
}

void EffectLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  if (pf::Node* n = node()) defaultLayer = n->layer();
}

void EffectLogic::OnShow(const std::any& userData) {
  // Dropped first, so a show that fails below leaves it null and OnUpdate then does nothing for
  // this effect.
  m_data.reset();
  Entity::OnShow(userData);
  if (!entityData) return;
  m_data = std::dynamic_pointer_cast<EffectData>(entityData);
  if (!m_data) {
    pf::Log::Error("Entity data is invalid.");
    return;
  }
  pf::Transform* t = transform();
  if (t == nullptr) return;
  t->SetRotation(m_data->Rotation());
  if (pf::Transform* parent = m_data->T_parent()) {
    t->SetPosition(parent->position() + m_data->Position());
    if (m_data->NeedBatch()) {
      t->SetParent(parent, true);
      // Under the parent, the effect takes on the parent's rotation and scale, so the record's
      // rotation set above no longer counts.
      t->SetLocalRotation(pf::Quat::identity());
      t->SetLocalScale(pf::Vec3::one());
      m_bBatched = true;
    }
  } else {
    t->SetPosition(m_data->Position());
  }
  for (pf::ParticleSystem* ps : node()->GetComponentsInChildren<pf::ParticleSystem>(true)) ps->Clear(false);
  if (m_data->DeltaSortingOrder() != 0) AddSortingOrder(m_data->DeltaSortingOrder());
  // Shown at 12.0 s with a lifetime of 3, the effect ends at 15.0 and is hidden by the first
  // update after that.
  if (m_data->Lifetime() != 0) endtime = RealtimeSinceStartup() + m_data->Lifetime();

  const int story = pf::Layers::NameToLayer(kStoryLayer);
  const std::optional<int> mask = EffectLogicHooks::UICameraCullingMask();
  // The mask must equal the Story layer's mask exactly; one that also draws other layers does not
  // count.
  if (story >= 0 && mask && *mask == pf::Layers::MaskOf(story)) {
    ChangeLayer(node(), story);
  } else if (node()->layer() != defaultLayer) {
    ChangeLayer(node(), defaultLayer);
  }
}

void EffectLogic::OnHide(bool isShutdown, const std::any& userData) {
  Entity::OnHide(isShutdown, userData);
  if (m_bBatched) {
    m_bBatched = false;
    // At shutdown the groups go with the service.
    if (pf::Transform* t = transform(); t != nullptr && !isShutdown) {
      pf::EntityGroup* group = Group();
      pf::Node* root = group != nullptr ? group->Root() : nullptr;
      // The node goes back under its group's root; otherwise it would stay below a parent that has
      // nothing to do with the group.
      t->SetParent(root != nullptr ? root->transform() : nullptr, false);
    }
  }
  // Adding the negated total restores the renderers: a shift of 5 is followed by -5, and the total
  // returns to 0.
  if (m_iAppliedSorting != 0) AddSortingOrder(-m_iAppliedSorting);
}

void EffectLogic::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  Entity::OnUpdate(elapseSeconds, realElapseSeconds);
  if (!m_data) return;
  FollowParent();
  if (m_data->Lifetime() > 0 && endtime < RealtimeSinceStartup()) {
    if (pf::EntityComponent* entity = GameEntry::Entity(); entity != nullptr && entity->HasEntity(Id())) {
      entity->HideEntity(Id());
    }
    // Without the record, later updates neither follow the parent nor ask for the hide again.
    m_data.reset();
  }
}

// Needs a non-null m_data, which OnUpdate checks first. It also runs for batched effects, so the
// offset keeps to world axes even when the parent turns. If the parent is gone, the effect stays
// where it last was.
void EffectLogic::FollowParent() {
  pf::Transform* parent = m_data->T_parent();
  pf::Transform* t = transform();
  if (parent != nullptr && t != nullptr) t->SetPosition(parent->position() + m_data->Position());
}

void EffectLogic::AddSortingOrder(int delta) {
  pf::Node* n = node();
  if (n == nullptr) return;
  for (pf::ParticleSystemRenderer* r : n->GetComponentsInChildren<pf::ParticleSystemRenderer>(true)) {
    r->sortingOrder += delta;
  }
  m_iAppliedSorting += delta;
}

}  // namespace hm
