/*
 * Checks the account service peer over real HTTP calls. The first test sends a table of good and
 * bad requests and compares the status codes with the problems the peer noted for them; the second
 * checks the reply builders and the scripted answers per path and server. Both go through Call,
 * which makes a new client for each request, and each test starts its own peer, so recorded calls
 * do not mix.
 */
#include "platform/testkit/AccountServicePeer.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace pf {
namespace {

using Json = AccountServicePeer::Json;
// The peer wants the charset part as well: the table row that sends plain application/json expects
// 400.
constexpr const char* kJson = "application/json;charset=utf-8";

// One call with cpp-httplib; the status, or -1 without an answer.
int Call(const AccountServicePeer& peer, const std::string& method, const std::string& path,
         const std::string& contentType, const std::string& body, std::string* reply = nullptr) {
  httplib::Client client(peer.BaseUrl());
  httplib::Headers headers;
  if (!contentType.empty()) headers.emplace("Content-Type", contentType);
  // Any method other than GET goes out as a POST. An empty contentType adds no header to a GET,
  // which the notice row relies on.
  httplib::Result r = method == "GET" ? client.Get(path, headers)
                                      : client.Post(path, headers, body, contentType.empty() ? "" : contentType);
  // A result without a response means the exchange itself failed; -1 cannot be confused with an
  // HTTP status, and reply is left untouched.
  if (!r) return -1;
  if (reply) *reply = r->body;
  return r->status;
}

// Builds a new, acceptable claim on each call, so a test can spoil one field without affecting
// others.
Json Claim() {
  return Json{{"device_id", "d"}, {"device_os", "Android"}, {"device", "m"}, {"ad_id", ""},
              {"app_version", "1.0"}, {"res_version", "1"}, {"device_language", 10}, {"country", ""},
              {"game_language", 1}};
}

TEST(AccountServicePeerTest, ChecksMethodContentTypeAndBodyFields) {
  AccountServicePeer peer;
  ASSERT_TRUE(peer.Start());
  // The auth body need not be JSON here, since the table compares status codes only.
  peer.SetAuthRaw({200, "failed"});
  peer.SetServerList(Json{{"roles", Json::array()}, {"servers", Json::array()}});
  peer.SetNotify("t", "n");
  Json badClaim = Json{{"account", "a"}, {"timestamp", "1"}, {"sign", "s"}, {"claim", Claim()}};
  badClaim["claim"]["device_os"] = "Other";
  // Copied from the bad body and repaired in one field, so device_os alone explains why one gets
  // 200 and the other 400.
  Json goodSdk = badClaim;
  goodSdk["claim"]["device_os"] = "Android";

  struct Case {
    const char* name;
    std::string method, path, contentType, body;
    int status;
  };
  // Seven rows expect 400, each breaking one rule: for example server_id as the string "7" where
  // the poll row sends the number 7, or a content type on the notice request.
  const Case cases[] = {
      {"own auth", "POST", "/auth/velkor", kJson, R"({"account":"a","password":"p"})", 200},
      {"sdk auth", "POST", "/auth/halcyra", kJson, goodSdk.dump(), 200},
      {"wrong method", "GET", "/auth/velkor", kJson, "", 400},
      {"wrong content type", "POST", "/auth/velkor", "application/json", R"({"account":"a","password":"p"})", 400},
      {"missing field", "POST", "/auth/velkor", kJson, R"({"account":"a"})", 400},
      {"field of the wrong kind", "POST", "/server_tag", kJson, R"({"server_id":"7","device_id":"d"})", 400},
      {"not json", "POST", "/server_tag", kJson, "server_id=7", 400},
      {"bad claim", "POST", "/auth/halcyra", kJson, badClaim.dump(), 400},
      {"poll", "POST", "/server_tag", kJson, R"({"server_id":7,"device_id":"d"})", 200},
      {"list", "GET", "/server_list", kJson, "", 200},
      {"notice with a header", "GET", "/notify", kJson, "", 400},
      {"notice", "GET", "/notify", "", "", 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(peer, c.method, c.path, c.contentType, c.body), c.status) << c.name;
  }
  const auto calls = peer.Calls();
  // Must stop the test on a mismatch, because the loop below indexes cases by the position of the
  // call.
  ASSERT_EQ(calls.size(), std::size(cases));
  for (size_t i = 0; i < calls.size(); ++i) {
    // The calls were made one after another, so call i belongs to row i; a problem must be noted
    // exactly when the row was refused.
    EXPECT_EQ(calls[i].problem.empty(), cases[i].status == 200) << cases[i].name << ": " << calls[i].problem;
    if (i > 0) {
      EXPECT_LE(calls[i - 1].at, calls[i].at);
    }
  }
  // One problem for each of the seven rows that expect 400.
  EXPECT_EQ(peer.Problems().size(), 7u);
}

TEST(AccountServicePeerTest, ScriptedRepliesPerPathAndServer) {
  AccountServicePeer peer;
  ASSERT_TRUE(peer.Start());
  const Json rec = AccountServicePeer::Server(3, "127.0.0.1", 4000, "Süd 2");
  // The name is percent-encoded as UTF-8 bytes: ü becomes C3 BC and the space becomes %20, not a
  // plus sign.
  EXPECT_EQ(rec["name"], "S%C3%BCd%202");
  const Json auth = peer.AuthReply(rec, AccountServicePeer::Role(3, 30, "r", 5), Json{{"k", 1}});
  EXPECT_EQ(auth["list_url"], peer.ListUrl());
  EXPECT_EQ(auth["server_list"], Json::array({rec}));
  peer.SetAuthReply(auth);
  // Scripts server 3 only. The poll for server 5 below gets the default reply, tag 1 and down_time
  // 0.
  peer.SetServerTag(3, 4, 99);

  std::string body;
  ASSERT_EQ(Call(peer, "POST", "/auth/velkor", kJson, R"({"account":"a","password":"p"})", &body), 200);
  EXPECT_EQ(Json::parse(body), auth);
  ASSERT_EQ(Call(peer, "POST", "/server_tag", kJson, R"({"server_id":3,"device_id":"d"})", &body), 200);
  EXPECT_EQ(Json::parse(body), (Json{{"tag", 4}, {"down_time", 99}}));
  ASSERT_EQ(Call(peer, "POST", "/server_tag", kJson, R"({"server_id":5,"device_id":"d"})", &body), 200);
  EXPECT_EQ(Json::parse(body), (Json{{"tag", 1}, {"down_time", 0}}));
  EXPECT_EQ(Call(peer, "GET", "/server_list", kJson, ""), 404);  // not scripted
  // Both polls count, the one for server 3 and the one for server 5.
  EXPECT_EQ(peer.CallsTo(AccountServicePeer::kServerTagPath).size(), 2u);
}

}  // namespace
}  // namespace pf
