/*
 * Runs the component against a local HTTP server and checks its registration, its GET and POST
 * calls and the report of a refused URL. Completions wait in the main-thread queue, so a test that
 * sends has to pump: PumpUntil drains that queue on the test's own thread until the condition
 * holds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/MainThread.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/network/WebRequestComponent.h"
#include "platform/testkit/HttpTestServer.h"

namespace pf {
namespace {

using namespace std::chrono_literals;

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    MainThread::Drain();
    if (condition()) return true;
    std::this_thread::sleep_for(2ms);
  }
  // A last check, so a condition met just at the limit still counts.
  return condition();
}

class WebRequestComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThread::BindToCurrentThread();
    // The queue is shared by the tests of this process; leftovers of an earlier one must not run
    // here.
    MainThread::Clear();
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override { server.Stop(); }

  HttpTestServer server;
};

TEST_F(WebRequestComponentTest, RegistersItselfWhileItLives) {
  {
    WebRequestComponent web;
    EXPECT_EQ(ServiceRegistry::Get<WebRequestComponent>(), &web);
  }
  EXPECT_EQ(ServiceRegistry::Get<WebRequestComponent>(), nullptr);
}

TEST_F(WebRequestComponentTest, GetAndPostGoOutAndCompleteOnTheMainThread) {
  server.SetResponse("GET", "/view", HttpTestServer::Response(200, "rows"));
  server.SetHandler("POST", "/auth", [](const HttpTestServer::Request& r) {
    return HttpTestServer::Response(200, "got " + r.body);
  });
  WebRequestComponent web;
  int getCalls = 0;
  bool getOnMain = false;
  auto get = web.Get(server.BaseUrl() + "/view?x=1", [&](WebRequest& r) {
    ++getCalls;
    getOnMain = MainThread::IsMainThread() && r.IsDone();
  });
  auto post = web.Post(server.BaseUrl() + "/auth", R"({"name":"a"})", "application/json");
  auto bare = web.Post(server.BaseUrl() + "/auth", "x", "");
  ASSERT_TRUE(PumpUntil([&] { return get->IsDone() && post->IsDone() && bare->IsDone(); }));

  EXPECT_EQ(getCalls, 1);
  EXPECT_TRUE(getOnMain);
  EXPECT_EQ(get->result(), WebRequest::Result::Success);
  EXPECT_EQ(get->text(), "rows");
  EXPECT_EQ(post->text(), R"(got {"name":"a"})");
  auto seen = server.RequestsTo("/auth");
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& r : seen) EXPECT_EQ(r.method, "POST");
  // Both posts are under way together and may arrive in either order, so the body "x" tells them
  // apart.
  const auto& withType = seen[0].body == "x" ? seen[1] : seen[0];
  const auto& withoutType = seen[0].body == "x" ? seen[0] : seen[1];
  EXPECT_EQ(withType.Header("Content-Type"), "application/json");
  // Rules out the JSON type only; some other Content-Type may be present.
  EXPECT_NE(withoutType.Header("Content-Type"), "application/json");
  EXPECT_EQ(server.RequestsTo("/view").at(0).target, "/view?x=1");
}

TEST_F(WebRequestComponentTest, RefusedUrlFailsTheRequest) {
  WebRequestComponent web;
  int calls = 0;
  // Plain http to a host other than loopback is refused, yet the callback still runs once.
  auto req = web.Get("http://example.com/config", [&](WebRequest&) { ++calls; });
  ASSERT_TRUE(PumpUntil([&] { return req->IsDone(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(req->result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(req->error(), "URL refused");
}

}  // namespace
}  // namespace pf
