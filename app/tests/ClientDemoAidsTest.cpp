/*
 * Checks what ClientDemoAids gives to a scripted demo run: which request arguments and dialog
 * details reach the log, and when a troop counts as parked. The first two tests run tables of
 * inputs through the formatter and the dialog handler and compare exact text. The last one places
 * a map in the GameScene singleton, asks about it and takes it out again.
 */
#include "app/ClientDemoAids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/framework/OpenUIFormSuccessEventArgs.h"
#include "platform/framework/ReferencePool.h"
#include "platform/testkit/LogCapture.h"
#include "ui/helper/DialogData.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/tests/MapFixture.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

TEST(ClientDemoAidsTest, RequestLinesShowTheArgumentsOfSeeAndOpOnly) {
  struct Case {
    const char* tag;
    const char* oper;
    const char* args;
    const char* line;
  };
  // The login case holds a secret that must not show up in the line. A non-empty oper joins the
  // tag with a colon, as in trial:open.
  const Case cases[] = {
      {"see", "", "[[40,40],3,7]", "[hexmarch] request sent: see [[40,40],3,7]"},
      {"op", "", R"(["forward",[1001,[46,40]]])", R"([hexmarch] request sent: op ["forward",[1001,[46,40]]])"},
      {"login", "", R"(["secret"])", "[hexmarch] request sent: login"},
      {"trial", "open", "[1]", "[hexmarch] request sent: trial:open"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientDemoAids::RequestLine(c.tag, c.oper, c.args), c.line);
}

// A dialog shows its content key, never its text; other forms show nothing.
TEST(ClientDemoAidsTest, DialogLinesNameTheContentKey) {
  auto keyed = std::make_shared<DialogData>();
  keyed->m_kContentKey = "map_load_failed";
  auto plain = std::make_shared<DialogData>();
  plain->m_kContent = "a server text";
  struct Case {
    std::any userData;
    const char* line;
  };
  // The last three hold a null dialog pointer, another type and nothing at all; a null line means
  // that no dialog line may be logged.
  const Case cases[] = {
      {keyed, "[hexmarch] dialog: map_load_failed"},
      {plain, "[hexmarch] dialog: (no key)"},
      {std::shared_ptr<DialogData>(), nullptr},
      {std::string("map_load_failed"), nullptr},
      {std::any(), nullptr},
  };
  for (const Case& c : cases) {
    // A fresh capture per case keeps one case's lines out of the next.
    pf::LogCapture log;
    auto* e = pf::OpenUIFormSuccessEventArgs::Create(1, "Assets/GameMain/UI/Prefabs/Dialog/DialogUI.prefab", "Dialog",
                                                     c.userData);
    ClientDemoAids::LogDialog(nullptr, *e);
    pf::ReferencePool::Release(e);
    std::vector<std::string> lines;
    for (const std::string& l : log.Lines()) {
      if (l.find("[hexmarch] dialog") != std::string::npos) lines.push_back(l);
    }
    EXPECT_EQ(lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_FALSE(log.Contains("a server text"));
  }
}

TEST(ClientDemoAidsTest, TroopParkedReadsTheRegistryOfTheSceneMap) {
  EXPECT_FALSE(ClientDemoAids::TroopParked("1001@40,40"));  // no map
  std::shared_ptr<Ground> map = test::Build(test::Blank(60, 60));
  GameScene::Instance()->SetGround(map);
  map->AddOnStopTroop(1001, map->GetTiledByPos(40, 40));
  struct Case {
    const char* arg;
    bool parked;
  };
  // After the one true case come another cell, another troop and malformed text: a missing
  // coordinate, no cell, a troop that is not a number, one part too many and an empty string.
  const Case cases[] = {
      {"1001@40,40", true}, {"1001@46,40", false}, {"2001@40,40", false}, {"1001@40", false},
      {"1001", false},      {"x@40,40", false},    {"1001@40,40,1", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientDemoAids::TroopParked(c.arg), c.parked) << c.arg;
  EXPECT_FALSE(ClientDemoAids::MapReady());  // no world-map phase
  // The singleton outlives the test, so the map is taken out for later ones.
  GameScene::Instance()->SetGround({});
}

}  // namespace
}  // namespace hm
