/*
 * Checks WebRequest end to end against a local HTTP server: results and error texts, the URL
 * policy, limits, progress, waiting, file URLs, headers and aborting. A transfer proceeds apart
 * from the test thread, but its outcome shows only when that thread drains the main-thread queue,
 * calls Wait or aborts. Most tests therefore script a reply, send, pump until IsDone and then
 * compare what both sides saw. Delays and limits are chosen so that a wrong path runs out of time
 * instead of passing late.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/MainThread.h"
#include "platform/network/WebRequest.h"
#include "platform/testkit/HttpTestServer.h"

namespace pf {
namespace {

using namespace std::chrono_literals;

// A scripted answer with the default content type and no delay.
HttpTestServer::Response Reply(int status, std::string body) {
  HttpTestServer::Response r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// Drains the main-thread queue until the condition holds or the limit passes.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    MainThread::Drain();
    if (condition()) return true;
    std::this_thread::sleep_for(2ms);
  }
  // Counts a condition that came true just as the time ran out.
  return condition();
}

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThread::BindToCurrentThread();
    // Drops what an earlier test left in the queue, whose captures may be gone.
    MainThread::Clear();
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override { server.Stop(); }
  std::string Url(const std::string& path) const { return server.BaseUrl() + path; }

  HttpTestServer server;
};

TEST_F(WebRequestTest, GetSendsHeadersAndCompletesOnTheMainThread) {
  server.SetResponse("GET", "/view", Reply(200, R"({"rows":[]})"));
  auto req = WebRequest::Get(Url("/view?x=1"));
  ASSERT_TRUE(req->SetRequestHeader("Accept-Language", "en_US"));
  int calls = 0;
  bool onMain = false;
  ASSERT_TRUE(req->SendWebRequest([&](WebRequest& r) {
    ++calls;
    onMain = MainThread::IsMainThread() && r.IsDone();
  }));
  // A request can be sent once; the second call returns false and must not lead to a second
  // completion.
  EXPECT_FALSE(req->SendWebRequest());
  // Waiting on the server does not drain the queue, so the transfer can be over while this thread
  // still sees an unfinished request.
  ASSERT_TRUE(server.WaitForRequests(1, 5000ms));
  // The result is set only when the main thread drains.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(req->IsDone());
  ASSERT_TRUE(PumpUntil([&] { return req->IsDone(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(req->result(), WebRequest::Result::Success);
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), R"({"rows":[]})");
  EXPECT_TRUE(req->error().empty());
  auto seen = server.RequestsTo("/view");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/view?x=1");
  // The lookup ignores case: the header was set as "Accept-Language".
  EXPECT_EQ(seen[0].Header("accept-language"), "en_US");
}

TEST_F(WebRequestTest, PostSendsBodyAndContentType) {
  server.SetHandler("POST", "/auth", [](const HttpTestServer::Request& r) {
    // 201 instead of 200, so the test also shows that Success is not tied to one status.
    return Reply(201, "got " + r.body);
  });
  auto req = WebRequest::Post(Url("/auth"), R"({"name":"a"})");
  req->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
  req->SendWebRequest();
  ASSERT_TRUE(PumpUntil([&] { return req->IsDone(); }));
  EXPECT_EQ(req->result(), WebRequest::Result::Success);
  EXPECT_EQ(req->text(), R"(got {"name":"a"})");
  auto seen = server.RequestsTo("/auth");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, R"({"name":"a"})");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json;charset=utf-8");
  // With an Expect header the client could hold the body back until the server sends an interim
  // reply.
  EXPECT_FALSE(seen[0].HasHeader("Expect"));
}

TEST_F(WebRequestTest, HttpErrorStatusIsAProtocolError) {
  server.SetResponse("GET", "/broken", Reply(500, "oops"));
  auto bad = WebRequest::Get(Url("/broken"));
  auto missing = WebRequest::Get(Url("/nothing-here"));
  bad->SendWebRequest();
  missing->SendWebRequest();
  ASSERT_TRUE(PumpUntil([&] { return bad->IsDone() && missing->IsDone(); }));
  // A complete answer with a failing status is told apart from a failed connection, and its body
  // stays readable.
  EXPECT_EQ(bad->result(), WebRequest::Result::ProtocolError);
  EXPECT_EQ(bad->responseCode(), 500);
  EXPECT_EQ(bad->error(), "HTTP 500");
  EXPECT_EQ(bad->text(), "oops");
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_EQ(missing->error(), "HTTP 404");
}

TEST_F(WebRequestTest, TimeOutEndsASlowRequest) {
  auto slow = Reply(200, "late");
  slow.delay = 3000ms;
  server.SetResponse("GET", "/slow", slow);
  auto req = WebRequest::Get(Url("/slow"));
  req->SetTimeout(200ms);
  req->SendWebRequest();
  // The pump gives up at 2500 ms, before the 3000 ms reply, so only the 200 ms time-out can finish
  // the request in time.
  ASSERT_TRUE(PumpUntil([&] { return req->IsDone(); }, 2500ms));
  EXPECT_EQ(req->result(), WebRequest::Result::ConnectionError);
  EXPECT_FALSE(req->error().empty());
  EXPECT_TRUE(req->text().empty());
}

TEST_F(WebRequestTest, TooLargeResponseFails) {
  server.SetResponse("GET", "/big", Reply(200, std::string(10000, 'x')));
  auto req = WebRequest::Get(Url("/big"));
  // The body has 10000 bytes, ten times the limit. The request fails despite status 200 and hands
  // over no partial text.
  req->SetMaxResponseBytes(1000);
  req->SendWebRequest();
  ASSERT_TRUE(PumpUntil([&] { return req->IsDone(); }));
  EXPECT_EQ(req->result(), WebRequest::Result::DataProcessingError);
  EXPECT_TRUE(req->text().empty());
}

TEST_F(WebRequestTest, UrlPolicy) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://config.example.com/db", true},
      {"http://127.0.0.1:5984/db", true},
      {"http://127.1.2.3/db", true},
      {"http://localhost:80/db", true},
      {"http://[::1]:8080/db", true},
      {"http://example.com/db", false},
      {"http://127.0.0.1.example.com/db", false},
      {"http://10.0.0.1/db", false},
      {"https://user:pw@example.com/", false},
      {"http://user@127.0.0.1/", false},
      {"file:///tmp/a.txt", true},
      {"file://localhost/tmp/a.txt", true},
      {"file://server/share/a.txt", false},
      {"ftp://127.0.0.1/a", false},
      {"gopher://127.0.0.1/", false},
      {"127.0.0.1/db", false},
      {"http://127.0.0.1/a b", false},
      {"", false},
      // Near-loopback forms: the parser would read each as some 127.x address.
      {"http://127.999/db", false},
      {"http://127.1/db", false},
      {"http://127.0.0.01/db", false},
      {"http://127.000.000.001/db", false},
      {"http://0x7f.0.0.1/db", false},
      {"http://0177.0.0.1/db", false},
      {"http://2130706433/db", false},
      {"http://127.0.0.256/db", false},
      {"http://127.0.0.1./db", false},
      {"http://[::ffff:127.0.0.1]/db", false},
      {"http://[0:0:0:0:0:0:0:1]/db", false},
      {"http://LOCALHOST:80/db", true},
      {"http://127.255.255.255/db", true},
      {"https://127.1/db", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WebRequest::IsAllowedUrl(c.url), c.allowed) << c.url;

  // Creating the request still succeeds; the policy shows up as the outcome of the send.
  auto req = WebRequest::Get("http://example.com/config");
  req->SendWebRequest();
  ASSERT_TRUE(PumpUntil([&] { return req->IsDone(); }));
  EXPECT_EQ(req->result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(req->error(), "URL refused");
}

TEST_F(WebRequestTest, ProgressReachesTheMainThreadAndEndsAtTheBodySize) {
  // 3 << 20 is 3145728 bytes, large enough for progress to arrive in several parts.
  const std::string body(3u << 20, 'p');
  server.SetResponse("GET", "/big", Reply(200, body));
  auto req = WebRequest::Get(Url("/big"));
  std::vector<std::pair<uint64_t, uint64_t>> seen;
  bool offMain = false;
  req->SetProgressHandler([&](uint64_t received, uint64_t total) {
    // Stays true once set, so a single call on another thread is enough to fail the test.
    offMain = offMain || !MainThread::IsMainThread();
    seen.emplace_back(received, total);
  });
  req->SendWebRequest();
  ASSERT_TRUE(PumpUntil([&] { return req->IsDone(); }));
  ASSERT_EQ(req->result(), WebRequest::Result::Success);
  EXPECT_FALSE(offMain);
  ASSERT_FALSE(seen.empty());
  // Byte counts may repeat but not go back. A single report passes too, as the loop starts at the
  // second.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].first, seen[i - 1].first);
  EXPECT_EQ(seen.back(), std::make_pair(uint64_t{body.size()}, uint64_t{body.size()}));
  EXPECT_EQ(req->downloadedBytes(), body.size());
  EXPECT_EQ(req->downloadTotalBytes(), body.size());
  const size_t calls = seen.size();
  // Would run a progress call that was still queued behind the completion.
  MainThread::Drain();
  EXPECT_EQ(seen.size(), calls) << "no progress after completion";
}

TEST_F(WebRequestTest, WaitCompletesInPlaceOrGivesUpAtItsLimit) {
  auto late = Reply(200, "late");
  late.delay = 150ms;
  server.SetResponse("GET", "/late", late);
  auto slow = Reply(200, "slow");
  slow.delay = 3000ms;
  server.SetResponse("GET", "/slow", slow);

  int calls = 0;
  auto req = WebRequest::Get(Url("/late"));
  req->SendWebRequest([&](WebRequest&) { ++calls; });
  ASSERT_TRUE(req->Wait(5000ms));
  EXPECT_EQ(calls, 1) << "the callback ran inside Wait, without a drain";
  EXPECT_EQ(req->text(), "late");
  // A completion left in the queue would run now and raise the count to 2.
  MainThread::Drain();
  EXPECT_EQ(calls, 1);

  auto held = WebRequest::Get(Url("/slow"));
  held->SendWebRequest();
  // Giving up after 50 ms does not end the request: it stays unfinished and is dropped in flight
  // at the end of the test.
  EXPECT_FALSE(held->Wait(50ms));
  EXPECT_FALSE(held->IsDone());

  auto refused = WebRequest::Get("http://127.999/x");
  refused->SendWebRequest();
  // A refusal needs no network, so even a wait of 0 ms finds the request complete.
  ASSERT_TRUE(refused->Wait(0ms));
  EXPECT_EQ(refused->error(), "URL refused");
}

TEST_F(WebRequestTest, CallbackMayDropItsOwnRequest) {
  server.SetResponse("GET", "/x", Reply(200, "x"));
  auto req = WebRequest::Get(Url("/x"));
  std::string text;
  // The lambda holds `req` by reference and drops the only pointer the test has while the request
  // is still calling it. The text is copied out first, since `r` may not be used after the reset.
  req->SendWebRequest([&](WebRequest& r) {
    text = r.text();
    req.reset();
  });
  // Waits for the pointer to become null; calling IsDone through it would fail once the callback
  // has run.
  ASSERT_TRUE(PumpUntil([&] { return req == nullptr; }));
  EXPECT_EQ(text, "x");
}

TEST_F(WebRequestTest, FileUrls) {
  // Per process: the same test may run in several processes at once.
  const auto path =
      std::filesystem::temp_directory_path() / ("webrequest_file_test-" + std::to_string(::getpid()) + ".txt");
  {
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the request reads it.
    std::ofstream(path) << "file body";
  }
  // The path is absolute, so the URL gets three slashes and an empty host, one of the local forms
  // the policy accepts.
  auto ok = WebRequest::Get("file://" + path.string());
  auto missing = WebRequest::Get("file://" + path.string() + ".missing");
  ok->SendWebRequest();
  missing->SendWebRequest();
  ASSERT_TRUE(PumpUntil([&] { return ok->IsDone() && missing->IsDone(); }));
  EXPECT_EQ(ok->result(), WebRequest::Result::Success);
  EXPECT_EQ(ok->text(), "file body");
  // There is no HTTP status for a file, so a missing one counts as a connection failure, not a
  // protocol error.
  EXPECT_EQ(missing->result(), WebRequest::Result::ConnectionError);
  EXPECT_FALSE(missing->error().empty());

  // Only reads: a POST to a file URL is refused and the file is left alone.
  auto write = WebRequest::Post("file://" + path.string(), "overwritten");
  write->SendWebRequest();
  ASSERT_TRUE(PumpUntil([&] { return write->IsDone(); }));
  EXPECT_EQ(write->error(), "URL refused");
  // Read directly from disk, to show that the refused POST left the content as it was.
  std::ifstream in(path);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "file body");
  std::filesystem::remove(path);
}

TEST_F(WebRequestTest, HeaderInjectionIsRefused) {
  server.SetResponse("GET", "/h", Reply(200, "ok"));
  auto req = WebRequest::Get(Url("/h"));
  // A line break in a value or a name would begin another header line, and a colon would end the
  // name early. Each of the three calls returns false and adds nothing.
  EXPECT_FALSE(req->SetRequestHeader("X-A", "1\r\nX-Injected: yes"));
  EXPECT_FALSE(req->SetRequestHeader("X-B\nX-Injected", "1"));
  EXPECT_FALSE(req->SetRequestHeader("X-C: y", "1"));
  EXPECT_TRUE(req->SetRequestHeader("X-D", "first"));
  // Names are compared without case, so this replaces "first" and the server sees one value,
  // "second".
  EXPECT_TRUE(req->SetRequestHeader("x-d", "second"));
  req->SendWebRequest();
  // The headers are fixed once the request is sent; a late one is refused and must not reach the
  // server.
  EXPECT_FALSE(req->SetRequestHeader("X-E", "late"));
  ASSERT_TRUE(PumpUntil([&] { return req->IsDone(); }));
  auto seen = server.RequestsTo("/h");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].HasHeader("X-Injected"));
  EXPECT_EQ(seen[0].Header("X-D"), "second");
  EXPECT_FALSE(seen[0].HasHeader("X-E"));
}

TEST_F(WebRequestTest, AbortAndDestroyInFlight) {
  auto slow = Reply(200, "late");
  slow.delay = 3000ms;
  server.SetResponse("GET", "/slow", slow);
  int abortedCalls = 0;
  auto aborted = WebRequest::Get(Url("/slow"));
  aborted->SendWebRequest([&](WebRequest&) { ++abortedCalls; });
  int droppedCalls = 0;
  auto dropped = WebRequest::Get(Url("/slow"));
  dropped->SendWebRequest([&](WebRequest&) { ++droppedCalls; });
  // Both requests must have reached the server first, so that the calls below cut running
  // transfers and not ones still waiting to start.
  ASSERT_TRUE(server.WaitForRequests(2, 5000ms));
  // Abort completes the request in place: the callback has run when it returns, without a drain.
  aborted->Abort();
  EXPECT_TRUE(aborted->IsDone());
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(abortedCalls, 1);
  // Dropping the last pointer also ends the transfer, but unlike Abort it does not run the
  // callback.
  dropped.reset();
  // A later request still works: the worker was not held up by the two cut transfers.
  server.SetResponse("GET", "/fast", Reply(200, "fast"));
  auto fast = WebRequest::Get(Url("/fast"));
  fast->SendWebRequest();
  // The limit of 2000 ms is below the 3000 ms delay, so waiting for either slow reply would fail
  // here.
  ASSERT_TRUE(PumpUntil([&] { return fast->IsDone(); }, 2000ms));
  EXPECT_EQ(fast->text(), "fast");
  // Any late completion of the two cut transfers would run now and change the counts.
  MainThread::Drain();
  EXPECT_EQ(abortedCalls, 1);
  EXPECT_EQ(droppedCalls, 0);
}

}  // namespace
}  // namespace pf
