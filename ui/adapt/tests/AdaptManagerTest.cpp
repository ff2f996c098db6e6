/*
 * Checks how the manager derives the orientation from the screen size and passes it to its
 * adapters. A probe adapter writes each call it receives into one journal, so a test can compare
 * the exact order of calls across several adapters. Tests that rotate the screen step the world
 * afterwards, which is when the manager notices the new size. The journal is static and outlives a
 * test, so the fixture empties it during setup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/CameraAdapt.h"
#include "ui/adapt/tests/AdaptFixture.h"

namespace hm::test {
namespace {

struct ProbeConfig {
  std::string tag;
  template <class V>
  void Visit(V& v) {
    v("tag", tag);
  }
};

// Records what the manager calls, in one journal shared by all probes.
class ProbeAdapt : public AdaptBase<ProbeConfig, pf::Transform> {
 public:
  static inline std::vector<std::string> journal;

  void ApplyConfig(const ProbeConfig& config) override { journal.push_back("apply " + node()->name() + " " + config.tag); }
  void CopyProperty(ProbeConfig& config) override { config.tag = "copied"; }
  void OnLandscape() override { journal.push_back("landscape " + node()->name()); }
  void OnPortrait() override { journal.push_back("portrait " + node()->name()); }
};

class AdaptManagerTest : public AdaptFixture {
 protected:
  void SetUp() override {
    AdaptFixture::SetUp();
    ProbeAdapt::journal.clear();
  }
  // The node sleeps while both configs are set, because waking registers the probe and applies the
  // current orientation's config at once.
  ProbeAdapt* Probe(const char* name) {
    pf::Node* n = Asleep(name);
    auto* p = n->AddComponent<ProbeAdapt>();
    p->LandscapeConfig = ProbeConfig{"L"};
    p->PortraitConfig = ProbeConfig{"P"};
    n->SetActive(true);
    return p;
  }
  using Journal = std::vector<std::string>;
};

TEST_F(AdaptManagerTest, ASquareScreenIsPortrait) {
  struct Case {
    int w, h;
    bool landscape;
  };
  // One pixel decides: 1081x1080 is landscape, while equal sides count as portrait, so the width
  // must exceed the height.
  for (Case c : {Case{1080, 1080, false}, Case{1081, 1080, true}, Case{1080, 1081, false}}) {
    pf::Screen::SetResolution(c.w, c.h);
    EXPECT_EQ(AdaptManager::IsLandscape(), c.landscape) << c.w << "x" << c.h;
  }
  pf::Screen::SetResolution(1080, 1080);
  AdaptManager* manager = MakeManager();
  EXPECT_FALSE(manager->currentIsLandscape);
  ProbeAdapt* probe = Probe("A");
  EXPECT_EQ(ProbeAdapt::journal, (Journal{"apply A P", "portrait A"}));
  EXPECT_EQ(probe->CurrentConfig()->tag, "P");
}

TEST_F(AdaptManagerTest, RotationCallsOnChangeOnAllInOrderThenTheOrientationOnAll) {
  Portrait();
  AdaptManager* manager = MakeManager();
  EXPECT_EQ(AdaptManager::Instance(), manager);
  Probe("A");
  Probe("B");
  Probe("C");
  // Each got the current orientation as it registered.
  EXPECT_EQ(ProbeAdapt::journal,
            (Journal{"apply A P", "portrait A", "apply B P", "portrait B", "apply C P", "portrait C"}));
  ProbeAdapt::journal.clear();

  Landscape();
  world.Step();
  EXPECT_TRUE(manager->currentIsLandscape);
  // On a rotation all three configs are applied before the first orientation hook runs, so a hook
  // already finds the other adapters configured. At registration each adapter instead gets its two
  // calls back to back.
  EXPECT_EQ(ProbeAdapt::journal,
            (Journal{"apply A L", "apply B L", "apply C L", "landscape A", "landscape B", "landscape C"}));
  ProbeAdapt::journal.clear();
  world.Frames(3);
  EXPECT_TRUE(ProbeAdapt::journal.empty()) << "no change, no calls";

  Portrait();
  world.Step();
  EXPECT_EQ(ProbeAdapt::journal,
            (Journal{"apply A P", "apply B P", "apply C P", "portrait A", "portrait B", "portrait C"}));
}

TEST_F(AdaptManagerTest, RegistersOnceAndNotWithoutAManager) {
  Portrait();
  // Waking is the only chance to register here: a manager made later does not pick this probe up,
  // so it also misses the rotation below.
  ProbeAdapt* early = Probe("Early");  // no manager yet
  EXPECT_TRUE(ProbeAdapt::journal.empty());
  AdaptManager* manager = MakeManager();
  ProbeAdapt* probe = Probe("A");
  ProbeAdapt::journal.clear();
  manager->Register(probe);
  EXPECT_TRUE(ProbeAdapt::journal.empty()) << "a second registration is ignored";
  EXPECT_EQ(manager->adaptBases(), (std::vector<IAdaptBase*>{probe}));
  EXPECT_FALSE(manager->IsRegistered(early));

  Landscape();
  world.Step();
  EXPECT_EQ(ProbeAdapt::journal, (Journal{"apply A L", "landscape A"}));
}

TEST_F(AdaptManagerTest, DestroyedAdaptersLeaveAndADestroyedManagerClearsTheInstance) {
  Portrait();
  AdaptManager* manager = MakeManager();
  ProbeAdapt* a = Probe("A");
  Probe("B");
  // The adapter has left the list by the end of the step; otherwise the rotation below would reach
  // a destroyed object.
  pf::Destroy(a->node());
  world.Step();
  EXPECT_EQ(manager->adaptBases().size(), 1u);
  ProbeAdapt::journal.clear();
  Landscape();
  world.Step();
  EXPECT_EQ(ProbeAdapt::journal, (Journal{"apply B L", "landscape B"}));

  pf::Destroy(manager->node());
  world.Step();
  EXPECT_EQ(AdaptManager::Instance(), nullptr);
  // An adapter made or destroyed now has no manager to talk to.
  ProbeAdapt::journal.clear();
  ProbeAdapt* late = Probe("Late");
  pf::Destroy(late->node());
  world.Step();
  EXPECT_TRUE(ProbeAdapt::journal.empty());
}

TEST_F(AdaptManagerTest, AMissingConfigOfTheCurrentOrientationAppliesNothing) {
  Landscape();
  MakeManager();
  pf::Node* n = Asleep("Camera");
  auto* camera = n->AddComponent<pf::Camera>();
  camera->orthographicSize = 7;
  auto* adapt = n->AddComponent<CameraAdapt>();
  // Only portrait has a config. Waking in landscape therefore keeps the size of 7, and asking for
  // the landscape config directly changes and logs nothing. The rotation then finds the portrait
  // config and sets 3.
  adapt->PortraitConfig = CameraAdaptConfig{3};
  n->SetActive(true);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 7);
  adapt->ApplyLandscapeConfig();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 7);
  world.Step();
  EXPECT_TRUE(world.Logs().empty());

  Portrait();
  world.Step();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
}

}  // namespace
}  // namespace hm::test
