#pragma once
// Callback lists of the frame phases (internal to World and PhaseHook).
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/core/FramePhase.h"

namespace pf::detail {

struct PhaseHooks {
  struct Entry {
    uint64_t id;
    std::function<void()> fn;
    bool alive;
  };
  struct List {
    std::deque<Entry> entries;  // deque: push_back keeps references to running entries valid
    int running = 0;
    int dead = 0;
  };

  List lists[kFramePhaseCount];
  uint64_t nextSeq = 1;

  uint64_t Add(FramePhase phase, std::function<void()> fn);
  void Remove(uint64_t id);
  // Runs the entries present when called; ones added meanwhile wait for the next run.
  void Run(FramePhase phase);
  void Compact(List& l);
};

}  // namespace pf::detail
