/*
 * Carries a tutorial id, a step and a step total in a pooled event, with an id of 0 or less
 * standing for the general notice.
 */
#pragma once
// Tutorial progress changed: either a general notice (no arguments) or one tutorial step.
#include "foundation/events/GameEventArgs.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class TutorialChangedEventArgs final : public GameEventArgs {
 public:
  static inline const int EventId = pf::EventClassId<TutorialChangedEventArgs>();
  int Id() const override { return EventId; }

  // Not specified: the tutorial data changed in general.
  static TutorialChangedEventArgs* Create() {
    // Sets no field: the zeros from the initialisers or Clear already make IsNotSpecified true.
    return pf::ReferencePool::Acquire<TutorialChangedEventArgs>();
  }
  static TutorialChangedEventArgs* Create(int tutorialID, int stepIndex, int totalStepCount) {
    auto* e = pf::ReferencePool::Acquire<TutorialChangedEventArgs>();
    e->m_TutorialId = tutorialID;
    e->m_StepIndex = stepIndex;
    e->m_TotalStepCount = totalStepCount;
    return e;
  }
  void Clear() override {
    ClearRouting();
    m_TutorialId = 0;
    m_StepIndex = 0;
    m_TotalStepCount = 0;
  }

  int TutorialId() const { return m_TutorialId; }
  int StepIndex() const { return m_StepIndex; }
  bool IsNotSpecified() const { return m_TutorialId <= 0; }
  // With id 5 and 3 steps in total, step 3 is the end and step 2 is not. The id check keeps out
  // the general notice, whose 0 == 0 would otherwise match.
  bool IsSpecifiedTutorialEnd() const {
    return m_TutorialId > 0 && m_StepIndex == m_TotalStepCount;
  }

 private:
  int m_TutorialId = 0;
  int m_StepIndex = 0;
  int m_TotalStepCount = 0;
};

}  // namespace hm
