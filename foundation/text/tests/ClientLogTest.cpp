/*
 * Runs the two log sinks, LogPersistent and FileLogHelper, against a temporary folder and compares
 * the files byte for byte. The fixture fixes the clock and the time zone so that the stamps are
 * known in advance. The log, its listener and its redactor are shared by the process, so each test
 * has to put them back. The last test calls the redactor directly, without a sink.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/text/FileLogHelper.h"
#include "foundation/text/LogPersistent.h"
#include "foundation/text/LogRedactor.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

// 2024-05-01 09:30:12.045 UTC
const system_clock::time_point kWhen = system_clock::time_point(milliseconds(1714555812045));

// Binary mode keeps line ends as written, and a file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ClientLog : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    savedTz_ = tz ? tz : "";
    // Tells an unset TZ from an empty one, so TearDown can restore either.
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // localtime_r need not look at TZ again by itself, so the change is made effective here.
    tzset();
    LogPersistent::SetClock([] { return kWhen; });
  }
  // Undoes the process-wide settings: a listener, clock or redactor left in place would act on the
  // next test.
  void TearDown() override {
    LogPersistent::UnregisterLogMsg();
    LogPersistent::SetClock({});
    pf::Log::SetRedactor(nullptr);
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  pf::TempDir dir_;
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(ClientLog, WarningWithoutStackGivesOneExactEntry) {
  LogPersistent::RegisterLogMsg(dir_.path().string());
  LogPersistent::RegisterLogMsg(dir_.path().string());  // a second registration adds no listener
  pf::Log::Write(pf::LogLevel::Warning, "[A.b] careful");
  pf::Log::Write(pf::LogLevel::Error, "boom", "at X.y()\nat Z.w()");
  // The first entry has no stack, so its message line is followed by an empty line. A doubled
  // listener would show here as repeated entries.
  EXPECT_EQ(ReadFile(dir_.path() / "ClientLog.log"),
            "[2024-05-01 09:30:12] [A.b] careful  \n\n"
            "[2024-05-01 09:30:12] boom  \nat X.y()\nat Z.w()\n");
}

TEST_F(ClientLog, AppendsAcrossRunsAndRotatesOnceAtTheCap) {
  dir_.Write("ClientLog.log", "earlier run\n");
  const std::string entry = "[2024-05-01 09:30:12] 0123456789  \n\n";  // 36 bytes
  // The cap is 12 + 2 * 36 = 84 bytes. The earlier line and two entries fill it exactly, which is
  // still allowed; a third would make 120, so the file is moved first.
  LogPersistent::RegisterLogMsg(dir_.path().string(), 12 + 2 * entry.size());
  for (int i = 0; i < 2; ++i) pf::Log::Info("0123456789");
  EXPECT_EQ(ReadFile(dir_.path() / "ClientLog.log"), "earlier run\n" + entry + entry);
  pf::Log::Info("0123456789");
  EXPECT_EQ(ReadFile(dir_.path() / "ClientLog.log.1"), "earlier run\n" + entry + entry);
  EXPECT_EQ(ReadFile(dir_.path() / "ClientLog.log"), entry);
  // Starting from 36 bytes, the first entry gives 72, the second would give 108 and rotates, and
  // the third joins it in the new file. The older ".1" file is replaced.
  for (int i = 0; i < 3; ++i) pf::Log::Info("0123456789");
  EXPECT_EQ(ReadFile(dir_.path() / "ClientLog.log.1"), entry + entry);
  EXPECT_EQ(ReadFile(dir_.path() / "ClientLog.log"), entry + entry);
}

// The folder does not exist at first, so the file cannot be opened. "lost" is dropped, not kept
// for later, and the next message tries to open the file again.
TEST_F(ClientLog, UnwritableFolderIsSwallowedAndRetried) {
  const auto folder = dir_.path() / "later";
  LogPersistent::RegisterLogMsg(folder.string());
  pf::Log::Info("lost");
  std::filesystem::create_directory(folder);
  pf::Log::Info("kept");
  EXPECT_EQ(ReadFile(folder / "ClientLog.log"), "[2024-05-01 09:30:12] kept  \n\n");
}

TEST_F(ClientLog, TwoThreadsNeverInterleaveEntries) {
  LogPersistent::RegisterLogMsg(dir_.path().string());
  FileLogHelper helper(dir_.path().string(), [] { return kWhen; });
  // Each thread writes one repeated letter, so a line mixing the two fits neither expected form
  // and is reported as torn.
  const std::string a(300, 'a');
  const std::string b(300, 'b');
  std::thread t1([&] {
    for (int i = 0; i < 200; ++i) pf::Log::Info(a);
  });
  std::thread t2([&] {
    for (int i = 0; i < 200; ++i) pf::Log::Info(b);
  });
  t1.join();
  t2.join();
  std::istringstream client(ReadFile(dir_.path() / "ClientLog.log"));
  std::string line;
  int as = 0;
  int bs = 0;
  while (std::getline(client, line)) {
    // Entries carry no stack here, so each leaves an empty line behind it.
    if (line.empty()) continue;
    if (line == "[2024-05-01 09:30:12] " + a + "  ") {
      ++as;
    } else if (line == "[2024-05-01 09:30:12] " + b + "  ") {
      ++bs;
    } else {
      ADD_FAILURE() << "torn line: " << line.substr(0, 60);
    }
  }
  EXPECT_EQ(as, 200);
  EXPECT_EQ(bs, 200);
  std::istringstream current(ReadFile(helper.CurrentLogPath()));
  int entries = 0;
  while (std::getline(current, line)) {
    if (line == "<Empty StackTrace>") continue;
    EXPECT_TRUE(line == "[2024-05-01 09:30:12.045][Log] " + a || line == "[2024-05-01 09:30:12.045][Log] " + b)
        << line.substr(0, 60);
    ++entries;
  }
  // The order of the threads is open; only the total of 2 * 200 entries is fixed.
  EXPECT_EQ(entries, 400);
}

TEST_F(ClientLog, FileLogHelperKeepsOneRunBack) {
  dir_.Write("current.log", "run 0\n");
  dir_.Write("previous.log", "run -1\n");
  {
    // Creating the helper moves current.log over previous.log, so "run -1" is gone and "run 0"
    // takes its place. The block ends the helper's life, which also ends its listening.
    FileLogHelper run1(dir_.path().string(), [] { return kWhen; });
    EXPECT_EQ(run1.CurrentLogPath(), (dir_.path() / "current.log").string());
    pf::Log::Warning("first");
    pf::Log::Write(pf::LogLevel::Error, "", "at A.b()");
  }
  pf::Log::Info("between runs");  // no handler: not written
  EXPECT_EQ(ReadFile(dir_.path() / "previous.log"), "run 0\n");
  const std::string run1 =
      "[2024-05-01 09:30:12.045][Warning] first\n<Empty StackTrace>\n"
      "[2024-05-01 09:30:12.045][Error] <Empty Message>\nat A.b()\n";
  EXPECT_EQ(ReadFile(dir_.path() / "current.log"), run1);
  {
    FileLogHelper run2(dir_.path().string(), [] { return kWhen; });
    // Debug messages carry the tag [Log], the same as Info messages.
    pf::Log::Debug("second");
  }
  EXPECT_EQ(ReadFile(dir_.path() / "previous.log"), run1);
  EXPECT_EQ(ReadFile(dir_.path() / "current.log"), "[2024-05-01 09:30:12.045][Log] second\n<Empty StackTrace>\n");
}

TEST_F(ClientLog, SinksNeverHoldSecrets) {
  LogPersistent::RegisterLogMsg(dir_.path().string());
  FileLogHelper helper(dir_.path().string(), [] { return kWhen; });
  // The test makes no call to LogRedactor::Install itself, so the masking must already be in place
  // once the sinks are set up. The account must survive, which shows that the message was not
  // masked as a whole.
  pf::Log::Error("[LoginUIForm._auth] request {\"account\":\"bob\",\"password\":\"hunter2\"}");
  const std::string client = ReadFile(dir_.path() / "ClientLog.log");
  const std::string current = ReadFile(helper.CurrentLogPath());
  for (const auto& text : {client, current}) {
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_NE(text.find("\"account\":\"bob\""), std::string::npos) << text;
  }
}

// A quoted value is taken with its quotes, past an escaped quote, up to the real closing one, so
// the masked JSON holds a bare ***. "token_expiration" stays, as the name runs on after "token"
// and no ':' or '=' follows. Among the numbers, month 13 fails the date part, and a 19th digit
// fails the check for a digit behind the number.
TEST(LogRedactor, MasksSecretsAndKeepsTheRest) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {R"({"token":"abc.def","server":3})", R"({"token":***,"server":3})"},
      {R"({"password": "p a\"ss"})", R"({"password": ***})"},
      {"login?user=bob&pwd=secret&x=1", "login?user=bob&pwd=***&x=1"},
      {"account_id=7 timestamp=1700000000 sign=0fe1c2", "account_id=7 timestamp=1700000000 sign=***"},
      {"m_kSignature: 'zz'", "m_kSignature: ***"},
      {"ACCOUNT_PASSWORD=xyz", "ACCOUNT_PASSWORD=***"},
      {"access_token=t1;refresh_token=t2", "access_token=***;refresh_token=***"},
      {"Authorization: Bearer eyJhbGciOi.x-y_z", "Authorization: Bearer ***"},
      {"id_card=11010519491231002X", "id_card=***"},
      {"number 11010519491231002X ok", "number *** ok"},
      {"id 110105194912310021", "id ***"},
      // Not identity numbers: a bad month, a 19-digit guid, a millisecond time.
      {"guid 110105194913310021", "guid 110105194913310021"},
      {"guid 1101051949123100215", "guid 1101051949123100215"},
      {"time 1714555812045", "time 1714555812045"},
      {"token_expiration", "token_expiration"},
      {"no secrets here: level=3", "no secrets here: level=3"},
      {"", ""},
  };
  for (auto& c : cases) {
    std::string text = c.in;
    LogRedactor::Redact(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace
}  // namespace hm
