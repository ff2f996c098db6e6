#include "app/ClientDemoAids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
  const Case cases[] = {
      {"see", "", "[[40,40],3,7]", "[hexmarch] request sent: see [[40,40],3,7]"},
      {"op", "", R"(["forward",[1001,[46,40]]])", R"([hexmarch] request sent: op ["forward",[1001,[46,40]]])"},
      {"login", "", R"(["secret"])", "[hexmarch] request sent: login"},
      {"trial", "open", "[1]", "[hexmarch] request sent: trial:open"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientDemoAids::RequestLine(c.tag, c.oper, c.args), c.line);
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
  const Case cases[] = {
      {"1001@40,40", true}, {"1001@46,40", false}, {"2001@40,40", false}, {"1001@40", false},
      {"1001", false},      {"x@40,40", false},    {"1001@40,40,1", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientDemoAids::TroopParked(c.arg), c.parked) << c.arg;
  EXPECT_FALSE(ClientDemoAids::MapReady());  // no world-map phase
  GameScene::Instance()->SetGround({});
}

}  // namespace
}  // namespace hm
