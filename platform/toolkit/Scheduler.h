#pragma once
// An element's scheduler: work that runs during its panel's update. Execute(fn) runs at the
// next pass; StartingIn(ms) delays the first run, Every(ms) repeats, Until(fn) ends a repeating
// item once fn is true; Pause and Resume. Items run only while their element is in a panel: they
// pause when it leaves and resume when it comes back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace pf::tk {

class VisualElement;

struct TimerState {
  int64_t start = 0;  // ms, panel time at which the item was (re)started
  int64_t now = 0;    // ms, panel time of this run
  int64_t deltaTime() const { return now - start; }
};

class IVisualElementScheduledItem {
 public:
  VisualElement* element() const { return element_.Get(); }
  bool isActive() const { return active_; }
  void Resume();
  void Pause();
  // Restarts the delay from the panel's current time.
  void ExecuteLater(int64_t delayMs);
  IVisualElementScheduledItem& StartingIn(int64_t delayMs);
  IVisualElementScheduledItem& Every(int64_t intervalMs);
  IVisualElementScheduledItem& Until(std::function<bool()> stopCondition);
  IVisualElementScheduledItem& ForDuration(int64_t durationMs);

 private:
  friend class IVisualElementScheduler;
  friend class Panel;
  // Runs when due at panel time `now`; false once it is finished.
  bool Tick(int64_t now);

  Ref<VisualElement> element_;
  std::function<void(TimerState)> action_;
  std::function<bool()> until_;
  int64_t delay_ = 0;
  int64_t interval_ = -1;  // -1: run once
  int64_t duration_ = -1;  // -1: no end
  int64_t startedAt_ = -1;  // panel time of (re)start; -1 until the panel sees it
  int64_t lastRun_ = -1;
  int64_t nextRun_ = 0;
  bool active_ = true;
  bool finished_ = false;
};

class IVisualElementScheduler {
 public:
  explicit IVisualElementScheduler(VisualElement& owner) : owner_(owner) {}
  IVisualElementScheduledItem& Execute(std::function<void()> action);
  IVisualElementScheduledItem& Execute(std::function<void(TimerState)> action);
  const std::vector<std::shared_ptr<IVisualElementScheduledItem>>& items() const { return items_; }

 private:
  friend class Panel;
  friend class VisualElement;
  VisualElement& owner_;
  std::vector<std::shared_ptr<IVisualElementScheduledItem>> items_;
};

}  // namespace pf::tk
