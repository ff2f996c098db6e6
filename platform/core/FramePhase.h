#pragma once
#include <cstdint>

namespace pf {

// The parts of one World::Step, in the order they run.
enum class FramePhase : uint8_t {
  Input,
  FixedUpdate,
  Procedures,
  Network,
  Events,
  Timers,
  LuaUpdate,
  Update,
  Animation,
  LateUpdate,
  EndOfFrame,
};
inline constexpr int kFramePhaseCount = 11;

const char* FramePhaseName(FramePhase phase);

}  // namespace pf
