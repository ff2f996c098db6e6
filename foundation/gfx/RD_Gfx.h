#pragma once
// A layered visual effect on an effect asset: its layers (RD_GfxLayerBase components on layer
// nodes, each holding its renderer) sort from the effect's sorting order. Its render state
// (active, sorting order, UI particles, last tick) is kept as data. Times are the time
// service's process time.
//
// Prefab type "RD_Gfx": "m_fLifeTime", "m_fDuration", "m_kGfxLayers" (paths of layer nodes
// from the prefab root); registering it registers "RD_GfxLayerBase" too.
#include <vector>

#include "foundation/gfx/RD_GfxLayerBase.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hm {

class RD_Gfx : public pf::Component {
 public:
  static void RegisterType();

  // Once per instance: every layer's Init.
  void Init();
  // When not active: the start time becomes now and the effect and its layers play.
  void Active();
  // When active: stops playing (its layers too) and clears its update times.
  void Deactive();
  // Each layer's renderer gets order + the layer's base order; a layer without a renderer is
  // left alone. The order given is kept (SortingOrder).
  void SetSortingOrder(int order);
  // Whether the node is active (its own flag).
  bool Visible() const;
  // After Init and when it differs from the node's flag: the effect is activated or
  // deactivated, then the node shown or hidden.
  void SetVisible(bool visible);
  // Plays until removed (lifetime 0 or less).
  bool Loop() const { return m_fLifeTime <= 0; }
  // Adds or reuses the canvas particle component (pf::UIParticle) of its node, sets its scale
  // and refreshes its particle list.
  void UseUIParticle(pf::Vec3 scale);
  // One tick while initialised and active.
  virtual void OnUpdate();

  // Start time plus lifetime, in process-time seconds.
  float PlayEndTime() const { return m_fStartTime + m_fLifeTime; }
  bool IsInit() const { return m_bIsInit; }
  bool IsActive() const { return m_bIsActive; }
  int SortingOrder() const { return m_iSortingOrder; }
  float StartTime() const { return m_fStartTime; }
  int UpdateCount() const { return m_iUpdateCount; }
  float LastUpdateTime() const { return m_fLastUpdateTime; }

  // Seconds; 0 or less loops for ever.
  float m_fLifeTime = 0;
  // Set on the effect asset; nothing reads it.
  float m_fDuration = 0;
  // The layers in order; missing ones are skipped.
  std::vector<pf::Ref<RD_GfxLayerBase>> m_kGfxLayers;

  static float ProcessTime();

 private:
  bool m_bIsInit = false;
  bool m_bIsActive = false;
  int m_iSortingOrder = 0;
  float m_fStartTime = 0;
  float m_fLastUpdateTime = 0;
  int m_iUpdateCount = 0;
};

}  // namespace hm
