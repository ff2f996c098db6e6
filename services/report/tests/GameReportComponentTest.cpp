#include "services/report/GameReportComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/events/GameStatusArgs.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/EventComponent.h"

namespace hm {
namespace {

std::vector<int> Statuses(const GameReportComponent& report) {
  std::vector<int> out;
  for (const auto& r : report.Pending()) out.push_back(static_cast<int>(r.Status));
  return out;
}

// Milestones fired on the event service are recorded when fired, in order, between direct
// reports; once the component is gone nobody records them.
TEST(GameReportComponentTest, RecordsFiredMilestonesInOrderWithDirectReports) {
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  pf::World world;
  pf::Node* services = pf::Node::Create("Services");
  auto* events = services->AddComponent<pf::EventComponent>();
  pf::Node* holder = pf::Node::Create("Report");
  auto* report = holder->AddComponent<GameReportComponent>();

  GameStatusArgs::Report(events, nullptr, GameStatus::ACCOUNT_AUTH_START);
  EXPECT_EQ(Statuses(*report), (std::vector<int>{104}));
  report->Report(GameStatus::ACCOUNT_AUTH_DONE);
  GameStatusArgs::Report(events, nullptr, GameStatus::HOTFIX_DONE);
  GameStatusArgs::Report(nullptr, nullptr, GameStatus::ENTER_GAME);  // no bus: nothing
  EXPECT_EQ(Statuses(*report), (std::vector<int>{104, 105, 9}));
  EXPECT_FALSE(report->Pending()[0].CustomParams.has_value());

  pf::Destroy(holder);
  world.Step(0.02f);
  GameStatusArgs::Report(events, nullptr, GameStatus::CREATE_ACCOUNT);
  EXPECT_EQ(events->EventHandlerCount(GameStatusArgs::EventId), 0u);
}

// The component added before the event service listens from its first frame.
TEST(GameReportComponentTest, ListensOnceTheEventServiceIsThere) {
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  pf::World world;
  auto* report = pf::Node::Create("Report")->AddComponent<GameReportComponent>();
  auto* events = pf::Node::Create("Services")->AddComponent<pf::EventComponent>();
  world.Step(0.02f);
  GameStatusArgs::Report(events, nullptr, GameStatus::CONNECT_GS_START);
  EXPECT_EQ(Statuses(*report), (std::vector<int>{106}));
}

// Numbers from Lua report only milestones in range that have an event name; named events
// only with a name; both queue in the order they came.
TEST(GameReportComponentTest, NumbersAndNamedEventsQueueOnlyWhatHasAName) {
  pf::World world;
  auto* report = pf::Node::Create("Report")->AddComponent<GameReportComponent>();
  for (int status : {0, 1, 5, 100, 1001, 1002, -3, 2, 204}) report->Report(status);
  report->Report("", "{}");
  report->Report("evt", "");
  report->Report(GameStatus::ENTER_GAME);
  const auto& pending = report->Pending();
  ASSERT_EQ(pending.size(), 4u);
  EXPECT_EQ(pending[0].EventName, "check_update_begin");
  EXPECT_EQ(pending[1].EventName, "log_guide_over");
  EXPECT_EQ(pending[2].EventName, "evt");
  EXPECT_EQ(pending[2].ParamsJson, "");
  EXPECT_EQ(static_cast<int>(pending[2].Status), 0);
  EXPECT_EQ(pending[3].EventName, "enter_game_scene");
  EXPECT_EQ(GameReportComponent::_getHalcyraEventName(109), "create_role");
  EXPECT_EQ(GameReportComponent::_getHalcyraEventName(201), "");
}

}  // namespace
}  // namespace hm
