#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "services/sdk/SDKManager.h"

namespace hm {
namespace {

struct SdkTest : ::testing::Test {
  pf::World world;
  SDK_Platform_Halcyra sdk;
  std::vector<int> codes;
  std::vector<std::string> logs;
  std::mutex lock;

  SdkTest() {
    pf::MainThread::BindToCurrentThread();
    pf::MainThread::Clear();
    world.clock().UseSteppedSources();
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel) {
      std::lock_guard<std::mutex> g(lock);
      logs.push_back(m);
    });
  }
  // The listener captures this, so it has to be gone before the fixture's members are.
  ~SdkTest() override { pf::Log::RemoveListener(this); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  bool Logged(const std::string& text) {
    std::lock_guard<std::mutex> g(lock);
    for (const auto& l : logs) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void Login() {
    sdk.Login([this](int code, const std::string&) { codes.push_back(code); });
  }
};

TEST_F(SdkTest, LoginBeforeInitLogsAndNeverAnswers) {
  Login();
  // Five steps, more than the three in which the other tests get their answer, give a stray reply
  // time to show up.
  Frames(5);
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(Logged("[SDK_Platform_Halcyra:Login] SDK is not init."));
  EXPECT_EQ(sdk.AdID(), "");
  EXPECT_EQ(sdk.Country(), "");
}

TEST_F(SdkTest, GuestLoginAnswersOnALaterFrameAndKeepsTheAccount) {
  sdk.Init(pf::SDKEnvironmentType::Release, true);
  Login();
  // Still empty straight after the call: the answer must not run inside Login.
  EXPECT_TRUE(codes.empty());
  Frames(3);
  ASSERT_EQ(codes, std::vector<int>{1});
  EXPECT_TRUE(sdk.IsLogin());
  EXPECT_FALSE(sdk.m_kAccountID.empty());
  EXPECT_FALSE(sdk.m_kTimeStamp.empty());
  EXPECT_FALSE(sdk.m_kSign.empty());
  // Logged in already: a new login is an account switch.
  Login();
  Frames(3);
  EXPECT_TRUE(Logged("[SDK_Platform_Halcyra:Login] Request account switch."));
  EXPECT_EQ(codes, (std::vector<int>{1, 1}));
}

TEST_F(SdkTest, ScriptedResultsReachTheCaller) {
  struct Case {
    int code;
    std::string data;
    int heard;
    bool loggedIn;
  };
  const Case cases[] = {
      {2, "", 2, false},
      {3, "", 3, false},
      {1, R"({"account_id": "a-1", "timestamp": "17", "sign": "s"})", 1, true},
      {1, "not json", 3, false},  // success without data is a failure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    sdk.Reset();
    codes.clear();
    sdk.Init(pf::SDKEnvironmentType::Development, false);
    // The backend replies during its own call and borrows c from cases, which outlives the frames
    // stepped below.
    sdk.SetLoginBackend([&c](const std::string& channel, const SDK_Platform_Halcyra::LoginCallback& reply) {
      EXPECT_EQ(channel, "tourist");
      reply(c.code, c.data);
    });
    Login();
    Frames(3);
    // The braces build a one-element list holding the code, such as {3}, so a second answer would
    // fail here too.
    EXPECT_EQ(codes, std::vector<int>{c.heard});
    EXPECT_EQ(sdk.IsLogin(), c.loggedIn);
    if (c.loggedIn) {
      EXPECT_EQ(sdk.m_kAccountID, "a-1");
    }
  }
}

TEST_F(SdkTest, ModulesOpenOnlyWhenLoggedIn) {
  sdk.Init(pf::SDKEnvironmentType::Development, false);
  sdk.JumpTo("TOS");
  sdk.OpenConsumerService();
  EXPECT_TRUE(sdk.OpenedModules().empty());
  Login();
  Frames(3);
  sdk.JumpTo("");
  sdk.JumpTo("TOS");
  sdk.OpenConsumerService();
  // Three calls after login leave two entries, because the empty key is not recorded. The two
  // calls made before login were not kept for later either.
  EXPECT_EQ(sdk.OpenedModules(), (std::vector<std::string>{"TOS", "CustomerService"}));
}

}  // namespace
}  // namespace hm
