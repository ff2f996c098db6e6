#pragma once
// Starts, steps and stops routines. Routines are stepped in the world's Timers phase (and
// the EndOfFrame phase for end-of-frame waits); they end with their host. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/PhaseHook.h"
#include "platform/framework/Routine.h"

namespace pf {

class World;

class RoutineHost {
 public:
  using RoutineId = uint32_t;

  // The world whose phases step the routines; null means World::Current() at first start.
  explicit RoutineHost(World* world = nullptr) : m_pWorld(world) {}
  RoutineHost(const RoutineHost&) = delete;
  RoutineHost& operator=(const RoutineHost&) = delete;
  ~RoutineHost();

  // Runs the routine up to its first wait and returns its id (0 when it could not start).
  RoutineId StartRoutine(Routine routine);
  // Ends the routine; an unknown or finished id does nothing. Safe from inside a routine.
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRunning(RoutineId id) const;
  std::size_t RunningCount() const;

 private:
  struct Entry {
    RoutineId id;
    Routine routine;
    detail::RoutineState state;
    bool stopped = false;
  };

  void EnsureHooks();
  void Step(bool endOfFrame);
  void Resume(Entry& e);
  void Arm(Entry& e);
  bool Ready(Entry& e, bool endOfFrame);
  void Sweep();

  World* m_pWorld;
  std::vector<std::unique_ptr<Entry>> m_Entries;
  RoutineId m_NextId = 0;
  int m_iDepth = 0;
  PhaseHook m_kTimersHook;
  PhaseHook m_kEndOfFrameHook;
};

}  // namespace pf
