#pragma once
// One layer of a layered effect: a component on a layer node that holds the node's renderer
// and the sorting order that renderer had at Init, which the effect's sorting order is added
// to. Times are the time service's process time.
//
// Prefab type "RD_GfxLayerBase": "m_fLifeTime", "m_bLoop".
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Renderer;
}

namespace hm {

class RD_GfxLayerBase : public pf::Component {
 public:
  static void RegisterType();

  // Takes the renderer of the layer node; without one, logs "Can not found 'Render'
  // Component." and stays uninitialised.
  virtual void Init();
  virtual void Active(float fStartTime);
  virtual void Deactive();

  // The renderer's sorting order, 0 without a renderer; set only when there is one.
  int SortingOrder() const;
  void SetSortingOrder(int order);
  bool IsInit() const { return m_bIsInit; }
  bool IsActive() const { return m_bIsActive; }

  // Seconds, set on the layer node.
  float m_fLifeTime = 0;
  bool m_bLoop = false;
  float m_fStartTime = 0;
  float m_fLastPlayTime = 0;
  pf::Ref<pf::Renderer> m_kRenderer;
  int baseSortingOrder = 0;

 protected:
  bool m_bIsInit = false;
  bool m_bIsActive = false;
};

}  // namespace hm
