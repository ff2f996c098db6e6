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

}  // namespace
}  // namespace hm
