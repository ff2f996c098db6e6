#pragma once
// The tweens of platform/tween for Lua: CS.pf.Tweens (To with a float getter and setter,
// Float, the transform, rect, graphic, canvas-group and image shortcuts, sequences, kill and
// complete by target), CS.pf.Tween (settings chain: SetEase, SetDelay, SetLoops, SetUpdate,
// SetTarget, SetAutoKill, OnStart/OnUpdate/OnComplete/OnKill with Lua functions; Kill,
// Complete, Pause, Play and the state), CS.pf.Tweener, CS.pf.Sequence, CS.pf.Easing
// (Evaluate) and the enumerations CS.pf.Ease and CS.pf.LoopType.
namespace pf {
class LuaState;
}

namespace hm {

class LuaTweenExport {
 public:
  static void Register(pf::LuaState& state);
};

}  // namespace hm
