/*
 * Checks when registered elements get their rebuild steps relative to the pending layout, and
 * which elements are left out. Recorders append to one shared list, so a single comparison covers
 * both the steps and their order across elements. Updates are forced by hand, with no frames
 * stepped in between.
 */
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/VerticalLayoutGroup.h"

namespace pf {
namespace {

// Writes each step it is given, with the height of a watched rectangle at that moment.
class StepRecorder : public Component, public ICanvasElement {
 public:
  void Rebuild(CanvasUpdate update) override {
    // An entry such as "a:1@70" means recorder a got step 1 while the watched rectangle was 70
    // high; "-" stands for no watched rectangle.
    steps->push_back(name + ":" + std::to_string(static_cast<int>(update)) + "@" + Height());
    if (onStep) onStep(update);
  }
  void LayoutComplete() override { steps->push_back(name + ":done"); }
  std::string Height() const { return watched ? std::to_string(static_cast<int>(watched->rect().height)) : "-"; }

  std::vector<std::string>* steps = nullptr;
  std::string name;
  RectTransform* watched = nullptr;
  std::function<void(CanvasUpdate)> onStep;
};

class CanvasUpdateRegistryTest : public CanvasFixture {
 protected:
  StepRecorder* Recorder(const char* name) {
    auto* r = Node::Create(name, canvasNode)->AddComponent<StepRecorder>();
    r->steps = &steps;
    r->name = name;
    return r;
  }
  // Recorders hold a pointer to this list, so it has to outlive the steps they are given.
  std::vector<std::string> steps;
};

TEST_F(CanvasUpdateRegistryTest, StepsRunAroundThePendingLayoutOncePerRegistration) {
  // A column sized by its child's preferred height, marked for rebuild after a change.
  RectTransform* column = Box("column", canvasNode, {0, 0, 100, 10});
  column->node()->AddComponent<VerticalLayoutGroup>();
  column->node()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto* le = Box("child", column->node(), {0, 0, 100, 10})->node()->AddComponent<LayoutElement>();
  // Settles the column first: its child has no preferred height yet, so the column shrinks from 10
  // to 0, the height the first step is expected to see.
  Canvas::ForceUpdateCanvases();
  le->preferredHeightValue = 70;
  // Queues the column's layout without running it, so the change to 70 is still pending when the
  // recorder's first step comes.
  LayoutRebuilder::MarkLayoutForRebuild(column);

  StepRecorder* a = Recorder("a");
  a->watched = column;
  EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a));
  // Registering again also returns true but must not add a second run of the steps.
  EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a));
  bool rebuilding = false;
  a->onStep = [&](CanvasUpdate) { rebuilding = CanvasUpdateRegistry::IsRebuildingLayout(); };
  Canvas::ForceUpdateCanvases();
  // Step 0 comes before the pending layout and sees the old height; steps 1 and 2 come after it
  // and see 70.
  EXPECT_EQ(steps, (std::vector<std::string>{"a:0@0", "a:1@70", "a:2@70", "a:done"}));
  EXPECT_TRUE(rebuilding);
  EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());

  steps.clear();
  Canvas::ForceUpdateCanvases();
  EXPECT_TRUE(steps.empty()) << "a registration runs one update";
}

TEST_F(CanvasUpdateRegistryTest, GoneDisabledAndUnregisteredElementsAreSkipped) {
  StepRecorder* gone = Recorder("gone");
  StepRecorder* off = Recorder("off");
  StepRecorder* dropped = Recorder("dropped");
  StepRecorder* kept = Recorder("kept");
  // All four are registered before three of them are taken out in different ways, so the update
  // itself has to skip them.
  for (StepRecorder* r : {gone, off, dropped, kept}) CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(r);
  DestroyImmediate(gone);
  off->SetEnabled(false);
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(dropped);
  // Registered during an update: waits for the next one. Unregistered by another's step: skipped.
  StepRecorder* late = Recorder("late");
  StepRecorder* later = Recorder("later");
  // Registered after kept, so it is still waiting for its first step when kept's Prelayout step
  // removes it.
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(later);
  kept->onStep = [&](CanvasUpdate u) {
    if (u != CanvasUpdate::Prelayout) return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(late);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(later);
  };
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(steps, (std::vector<std::string>{"kept:0@-", "kept:1@-", "kept:2@-", "kept:done"}));
  steps.clear();
  // Clearing the hook keeps the second update from registering late again.
  kept->onStep = nullptr;
  Canvas::ForceUpdateCanvases();
  // Only late runs now: kept has used up its registration, and the skipped elements do not come
  // back.
  EXPECT_EQ(steps, (std::vector<std::string>{"late:0@-", "late:1@-", "late:2@-", "late:done"}));
}

}  // namespace
}  // namespace pf
