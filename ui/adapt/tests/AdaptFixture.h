#pragma once
// A test world with the adapt types registered and the screen reset at both ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/CanvasTypes.h"
#include "platform/core/Node.h"
#include "platform/engine/Screen.h"
#include "platform/testkit/TestWorld.h"
#include "ui/adapt/AdaptManager.h"
#include "ui/adapt/AdaptTypes.h"

namespace hm::test {

class AdaptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::CanvasTypes::Register();
    AdaptTypes::Register();
    pf::Screen::Reset();
    world.QuietConsole();
  }
  void TearDown() override { pf::Screen::Reset(); }

  static void Portrait() { pf::Screen::SetResolution(1080, 1920); }
  static void Landscape() { pf::Screen::SetResolution(1920, 1080); }

  AdaptManager* MakeManager() { return pf::Node::Create("AdaptManager")->AddComponent<AdaptManager>(); }
  // A node that wakes its components only when Wake() activates it, so that their fields can
  // be set first.
  pf::Node* Asleep(const char* name) {
    pf::Node* n = pf::Node::Create(name);
    n->SetActive(false);
    return n;
  }

  // Log lines holding `part`.
  int Count(const std::string& part) const {
    int n = 0;
    for (const std::string& line : world.Logs())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  pf::TestWorld world;
};

}  // namespace hm::test
