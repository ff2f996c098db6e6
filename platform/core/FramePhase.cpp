/*
 * Gives each frame phase a printable name as a string literal, which the caller must not free.
 */
#include "platform/core/FramePhase.h"

namespace pf {

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input: return "Input";
    case FramePhase::FixedUpdate: return "FixedUpdate";
    case FramePhase::Procedures: return "Procedures";
    case FramePhase::Network: return "Network";
    case FramePhase::Events: return "Events";
    case FramePhase::Timers: return "Timers";
    case FramePhase::LuaUpdate: return "LuaUpdate";
    case FramePhase::Update: return "Update";
    case FramePhase::Animation: return "Animation";
    case FramePhase::LateUpdate: return "LateUpdate";
    case FramePhase::EndOfFrame: return "EndOfFrame";
  }
  // Reached only by a value outside the enum. Having no default case lets compilers warn about an
  // unnamed new phase.
  return "?";
}

}  // namespace pf
