#pragma once
// Entity logic of effects: placed at its parent's position plus the record's offset (or at the
// record's position without a parent) and kept there every frame; with needbatch its node goes
// under the parent (which need not be an entity's node) and leaves it at hide. Its particles
// are cleared on show, their renderers' sorting order moved by the record's delta while shown,
// and an effect with a positive lifetime hides itself after that many seconds of real time.
// While the UI camera draws exactly the "Story" layer, the effect moves onto that layer.
#include <memory>

#include "foundation/entity/EffectData.h"
#include "foundation/entity/Entity.h"

namespace pf {
class Node;
}  // namespace pf

namespace hm {

class EffectLogic : public Entity {
 public:
  // The show record; null before a show with an EffectData.
  std::shared_ptr<EffectData> m_data;
  // Real time since start-up at which the effect ends (lifetime != 0).
  double endtime = 0;
  // The node's layer when the instance was made.
  int defaultLayer = 0;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

  // The node and every node under it onto the layer.
  static void ChangeLayer(pf::Node* root, int layer);
  // Real time since start-up of the current world; 0 without one.
  static double RealtimeSinceStartup();

 private:
  void AddSortingOrder(int delta);
  void FollowParent();

  int m_iAppliedSorting = 0;
  bool m_bBatched = false;
};

}  // namespace hm
