#pragma once
// Starts frame-stepped routines and keys each by an id through which it can be stopped.
// A routine that ends by itself leaves the map. Main thread only.
#include <cstdint>
#include <map>

#include "platform/framework/FrameworkComponent.h"
#include "platform/framework/RoutineHost.h"

namespace hm {

class RoutineComponent : public pf::FrameworkComponent {
 public:
  RoutineComponent() { RegisterAs(this); }
  ~RoutineComponent() override;

  // The last id handed out (shared by every instance); the first id of a run is 1.
  static uint32_t ID;

  uint32_t StartAsync(pf::Routine kCor);
  // Unknown ids are ignored.
  void StopAsync(uint32_t uiCorID);
  void StopAll();

  // True while the routine of that id runs.
  bool IsRunning(uint32_t uiCorID);
  // Routines started here and still running.
  std::size_t Count();

  void OnDestroy() override { StopAll(); }

 private:
  void Prune();

  pf::RoutineHost m_kHost;
  std::map<uint32_t, pf::RoutineHost::RoutineId> m_kRoutineMap;
};

}  // namespace hm
