#pragma once
// Base of the troop's states: the framework state of a TroopLogic, the selection hook that the
// troop calls on the marching states, and the reads every state makes of the map, the clocks
// and the troop record.
#include <array>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/framework/Fsm.h"
#include "platform/framework/FsmState.h"

namespace hm {

class Ground;
class TroopLogic;
struct Route;
struct Troop;

using TroopFsm = pf::Fsm<TroopLogic>;

class TroopState : public pf::FsmState<TroopLogic> {
 public:
  // The troop selection changed while this state is current; isselectme: it is this troop.
  virtual void OnMapSelectTroop(TroopFsm& fsm, bool isselectme) { (void)fsm, (void)isselectme; }

  // The map of the world-map scene; null while no world-map phase holds one.
  static Ground* MapGround();
  // The world clock's real time since start-up in seconds; 0 without a world.
  static double RealNow();
  // Server milliseconds and whole server seconds; 0 without the time service.
  static int64_t ServerMilliseconds();
  static int64_t ServerUnix();
  // The troop's cell when its "cur_pos" holds two numbers and names a cell of the map.
  static std::optional<std::array<int32_t, 2>> CurPos(const Troop& troop, const Ground& ground);
  // The status data's "end_time" (a number or the text of one); none when missing or unreadable.
  static std::optional<int64_t> EndTime(const Troop& troop);
  // The troop's route JSON as a record; none when it is missing or does not map.
  static std::optional<Route> ParseRoute(const Troop& troop);
};

}  // namespace hm
