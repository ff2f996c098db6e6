#pragma once
// A layered visual effect on an effect asset. Its render state (active, sorting order, UI
// particles, last tick) is kept as data. Times are the time service's process time.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hm {

class RD_Gfx : public pf::Component {
 public:
  static void RegisterType();

  // Once per instance.
  void Init();
  // When not active: the start time becomes now and the effect plays.
  void Active();
  // When active: stops playing and clears its update times.
  void Deactive();
  void SetSortingOrder(int order);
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
