/*
 * Runs coroutines in small steps from two world phases. StartRoutine stores an entry and runs it
 * to its first wait; Arm then notes when that wait began, and in later phases Step asks Ready
 * about the entry and resumes it. Stopping just marks an entry. Sweep erases marked and finished
 * entries once m_iDepth is back at 0, so no entry vanishes while a caller further up the stack
 * still uses it.
 */
#include "platform/framework/RoutineHost.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pf {

using detail::WaitKind;

RoutineHost::~RoutineHost() {
  // The hooks go first, so no phase can step entries that are being destroyed.
  m_kTimersHook.Reset();
  m_kEndOfFrameHook.Reset();
  m_Entries.clear();  // destroys the coroutine frames
}

void RoutineHost::EnsureHooks() {
  // Tried again at each start, so a host created before its world can still hook up later.
  if (m_pWorld == nullptr) m_pWorld = World::Current();
  if (m_pWorld == nullptr || m_kTimersHook.active()) return;
  m_kTimersHook = m_pWorld->OnPhase(FramePhase::Timers, [this] { Step(false); });
  m_kEndOfFrameHook = m_pWorld->OnPhase(FramePhase::EndOfFrame, [this] { Step(true); });
}

RoutineHost::RoutineId RoutineHost::StartRoutine(Routine routine) {
  if (!routine.IsValid() || routine.IsDone()) {
    Log::Error("[RoutineHost.StartRoutine] Routine is invalid.");
    return 0;
  }
  EnsureHooks();
  auto e = std::make_unique<Entry>();
  e->id = ++m_NextId;
  // Id 0 tells the caller that the start failed, so the counter skips it on wrapping: 4294967295
  // is followed by 1.
  if (e->id == 0) e->id = ++m_NextId;
  e->routine = std::move(routine);
  // The promise keeps a pointer into the entry. Entries sit behind unique_ptr, so their addresses
  // hold when m_Entries grows.
  e->routine.m_kHandle.promise().root = &e->state;
  e->state.current = e->routine.m_kHandle;
  Entry* raw = e.get();
  m_Entries.push_back(std::move(e));
  Resume(*raw);
  // Read before Sweep, which destroys the entry if the routine has already finished.
  RoutineId id = raw->id;
  if (m_iDepth == 0) Sweep();
  return id;
}

void RoutineHost::Resume(Entry& e) {
  ++m_iDepth;
  // Cleared before resuming, so that any other kind found afterwards is a wait the routine has
  // just begun.
  e.state.kind = WaitKind::None;
  e.state.condition = nullptr;  // what it captured is released once the wait is over
  e.state.current.resume();
  --m_iDepth;
  auto& p = e.routine.m_kHandle.promise();
  // A child's exception is rethrown in the parent that awaits it, so one that nobody catches ends
  // up in this outermost promise.
  if (e.state.done && p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
      Log::Error(Cat("[RoutineHost] Routine ", e.id, " failed: ", ex.what()));
    } catch (...) {
      Log::Error(Cat("[RoutineHost] Routine ", e.id, " failed."));
    }
    p.error = nullptr;
  }
  if (!e.state.done && e.state.kind != WaitKind::None) Arm(e);
}

void RoutineHost::Arm(Entry& e) {
  detail::RoutineState& s = e.state;
  s.armed = true;
  if (m_pWorld == nullptr) return;
  const Clock& clock = m_pWorld->clock();
  s.frame = clock.frameCount();
  s.atEndOfFrame = m_pWorld->inStep() && m_pWorld->currentPhase() == FramePhase::EndOfFrame;
  // At time 10.0 a wait of 0.5 seconds gives the deadline 10.5.
  if (s.kind == WaitKind::ScaledSeconds) s.until = clock.time() + s.seconds;
  if (s.kind == WaitKind::RealSeconds) s.until = clock.unscaledTime() + s.seconds;
}

bool RoutineHost::Ready(Entry& e, bool endOfFrame) {
  detail::RoutineState& s = e.state;
  if (m_pWorld == nullptr) return false;
  const Clock& clock = m_pWorld->clock();
  const bool laterFrame = clock.frameCount() > s.frame;
  switch (s.kind) {
    case WaitKind::None:
      return false;
    case WaitKind::EndOfFrame:
      // A wait begun earlier in frame 7 ends in that frame's end-of-frame step; one begun during
      // that step ends in frame 8.
      return endOfFrame && (laterFrame || !s.atEndOfFrame);
    case WaitKind::NextFrame:
      return !endOfFrame && laterFrame;
    case WaitKind::ScaledSeconds:
      // The frame number is not compared here, so a wait of 0 seconds begun before the Timers step
      // can end in the same frame.
      return !endOfFrame && clock.time() >= s.until;
    case WaitKind::RealSeconds:
      return !endOfFrame && clock.unscaledTime() >= s.until;
    case WaitKind::Condition:
      if (endOfFrame || !laterFrame) return false;
      if (!s.condition) return true;
      try {
        return s.condition();
      } catch (const std::exception& ex) {
        Log::Error(Cat("[RoutineHost] Routine ", e.id, " failed: ", ex.what()));
      } catch (...) {
        Log::Error(Cat("[RoutineHost] Routine ", e.id, " failed."));
      }
      // A condition that throws ends its routine without resuming it; the next Sweep removes the
      // entry.
      e.stopped = true;
      return false;
  }
  return false;
}

void RoutineHost::Step(bool endOfFrame) {
  ++m_iDepth;
  const std::size_t n = m_Entries.size();  // routines started meanwhile wait
  for (std::size_t i = 0; i < n; ++i) {
    // The reference stays good even if a resumed routine starts others and the vector reallocates.
    Entry& e = *m_Entries[i];
    if (e.stopped || e.state.done) continue;
    // A condition may stop its own routine (or all of them) before it returns true.
    if (Ready(e, endOfFrame) && !e.stopped) Resume(e);
  }
  --m_iDepth;
  if (m_iDepth == 0) Sweep();
}

void RoutineHost::Sweep() {
  std::erase_if(m_Entries, [](const std::unique_ptr<Entry>& e) { return e->stopped || e->state.done; });
}

void RoutineHost::StopRoutine(RoutineId id) {
  for (auto& e : m_Entries) {
    // A routine that stops itself runs on to its next suspension and is not resumed after that.
    if (e->id == id) e->stopped = true;
  }
  if (m_iDepth == 0) Sweep();
}

void RoutineHost::StopAllRoutines() {
  for (auto& e : m_Entries) e->stopped = true;
  if (m_iDepth == 0) Sweep();
}

bool RoutineHost::IsRunning(RoutineId id) const {
  for (auto& e : m_Entries) {
    if (e->id == id) return !e->stopped && !e->state.done;
  }
  return false;
}

std::size_t RoutineHost::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(m_Entries.begin(), m_Entries.end(), [](const auto& e) {
    return !e->stopped && !e->state.done;
  }));
}

}  // namespace pf
