#pragma once
// Tweens and callbacks on one timeline, played as one tween. A nested tween reads its start
// values when the timeline first reaches it, so appended moves chain from where the previous
// one ended. Callbacks run when the timeline passes their time going forward. A sequence is
// built before it starts; later changes are refused with a log line.
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace pf {

class Sequence : public Tween {
 public:
  Sequence();
  ~Sequence() override;

  // At the end of the timeline.
  Sequence* Append(Tween* tween);
  // At the start of the last appended (or joined) tween.
  Sequence* Join(Tween* tween);
  // At a time from the start.
  Sequence* Insert(float atPosition, Tween* tween);
  Sequence* AppendInterval(float seconds);
  Sequence* AppendCallback(Callback fn);
  Sequence* InsertCallback(float atPosition, Callback fn);

 protected:
  void Goto(double prev, double pos) override;
  void OnKilled() override;

 private:
  struct Item {
    double start;
    std::unique_ptr<Tween> tween;
  };
  struct Cue {
    double at;
    Callback fn;
  };
  bool Editable(const char* who, Tween* tween) const;
  void Add(double start, Tween* tween);
  void RenderSpan(double from, double to);
  double Eased(double local) const;

  std::vector<Item> items_;
  std::vector<Cue> cues_;
  double lastStart_ = 0;
  double cursor_ = 0;  // where the last local render stopped
  bool rendered_ = false;
};

}  // namespace pf
