/*
 * Checks the real-name form on two levels: its static number and age rules through tables of
 * cases, and the whole form through scripted typing and clicking in a ScreensWorld. RealNameFlow
 * pins the wall clock to one day and collects packets from the network send event, so a test can
 * compare what was typed with what was sent. A valid entry ends in one packet with the age and a
 * closed form; a refused one ends in a tip on the Lua side, no packet and a form that stays open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/network/NetworkSendEventArgs.h"
#include "link/tests/GameWorld.h"

namespace hm::test {
namespace {

using Form = RealNameAuthenticationUIForm;

TEST(RealNameCheck, IdentityNumbers) {
  struct Case {
    const char* number;
    bool valid;
  };
  // The leading-0, region-10 and 30 February rows carry a check digit that fits, so the region or
  // date rule alone must refuse them. For 110105200002300015 the weighted sum is 95, 95 mod 11 is
  // 7, and 7 calls for the final 5.
  const Case cases[] = {
      {"110105200002290013", true},    // 2000-02-29 exists
      {"440305199001010018", true},
      {"11010519491231002x", true},    // weighted sum mod 11 is 2
      {"11010519491231002X", true},
      {"110105194912310020", false},   // the same with a digit
      {"110105194912310029", false},
      {"110105194912310038", true},
      {"110105194912310039", false},   // wrong check digit
      {"010105194912310026", false},   // leading 0
      {"100105194912310028", false},   // region 10
      {"110105200002300015", false},   // 2000-02-30
      {"110105190002290017", false},   // 1900 is not a leap year
      {"110105199013010016", false},   // month 13
      {"11010519491231a038", false},   // non-digit
      {"1101051949123100x8", false},   // x inside
      {"+10105194912310038", false},
      {"11010519491231003", false},    // 17 characters
      {"1101051949123100388", false},  // 19 characters
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Form::CheckChinaIDCardNumberFormat(c.number), c.valid);
  }
}

TEST(RealNameCheck, AgeInCalendarYears) {
  struct Case {
    UIHelper::LocalDate birth, today;
    int age;
  };
  // A birthday counts from its own calendar day: 2023 - 2005 is 18, but a birth on 15 November is
  // still 17 on the 14th. 6,570 days is exactly 18 * 365, so dividing days by 365 would wrongly
  // give 18. Born on 29 February, one turns 18 on 1 March of a common year.
  const Case cases[] = {
      {{2005, 11, 14}, {2023, 11, 14}, 18},
      {{2005, 11, 15}, {2023, 11, 14}, 17},
      {{2005, 11, 18}, {2023, 11, 14}, 17},  // 6,570 days: not yet 18 years
      {{2000, 2, 29}, {2018, 2, 28}, 17},
      {{2000, 2, 29}, {2018, 3, 1}, 18},
      {{2010, 12, 31}, {2011, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.birth.year * 10000 + c.birth.month * 100 + c.birth.day);
    EXPECT_EQ(Form::AgeOn(c.birth, c.today), c.age);
  }
}

struct RealNameFlow : ::testing::Test {
  ScreensWorld w;
  std::vector<nlohmann::ordered_json> sent;
  // Only the address matters: it identifies the subscription, so the destructor can unsubscribe
  // with a null callback.
  char key = 0;

  RealNameFlow() {
    // Noon UTC of 2023-11-14: the same local date in every zone from UTC-11 to UTC+11.
    w.clock().SetWallClockSource([] { return int64_t{1699963200000}; });
    w.events->Subscribe(NetworkSendEventArgs::EventId, pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                          auto& packet = *static_cast<NetworkSendEventArgs&>(e).Packet();
                          sent.push_back({packet.Tag, packet.Args});
                        }, &key));
  }
  ~RealNameFlow() override { w.events->Unsubscribe(NetworkSendEventArgs::EventId, pf::EventHandler(this, nullptr, &key)); }

  Form* Open() { return w.OpenForm<Form>(LoginUIForm::kRealNameAsset, "Default"); }
  bool Fill(const std::string& name, const std::string& number) {
    // The form stays open after a refusal, so text from the previous attempt is cleared first. An
    // empty argument then really leaves its field empty.
    for (const char* path : {"Panel/Input_name", "Panel/Input_number"}) {
      if (pf::Node* n = w.Find(path)) n->GetComponent<pf::InputField>()->SetText("");
    }
    std::string steps = "[";
    if (!name.empty()) steps += R"({"type": "Panel/Input_name", "text": ")" + name + R"("},)";
    if (!number.empty()) steps += R"({"type": "Panel/Input_number", "text": ")" + number + R"("},)";
    // The click is always the last step, which keeps the trailing commas above valid JSON. Name
    // and number are pasted in unescaped, so they must not contain quotes or backslashes.
    steps += R"({"click": "Panel/SureBtn"}])";
    return w.Play(steps);
  }
};

TEST_F(RealNameFlow, SendsTheAgeAndCloses) {
  struct Case {
    const char* number;
    int age;
  };
  for (const Case c : {Case{"110105200511140013", 18}, Case{"110105200511150019", 17}, Case{"110105200511180015", 17}}) {
    SCOPED_TRACE(c.number);
    sent.clear();
    Form* form = Open();
    ASSERT_NE(form, nullptr);
    // Taken before the click, because the form is expected to be gone afterwards.
    const int id = form->SerialId();
    ASSERT_TRUE(Fill("Li Lei", c.number));
    w.Frames(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], "login:real_name");
    EXPECT_EQ(sent[0][1], nlohmann::ordered_json::array({c.age}));
    EXPECT_FALSE(w.ui->HasUIForm(id));
  }
  // Neither the name nor the number reached the log.
  EXPECT_FALSE(w.LogsContain("Li Lei"));
  // The three numbers share this prefix, so one search covers every round of the loop.
  EXPECT_FALSE(w.LogsContain("110105200511"));
}

TEST_F(RealNameFlow, RefusalsShowTheirTipAndSendNothing) {
  // The tips are recorded by the Lua managers, so Lua must run before the first refusal.
  ASSERT_NE(w.BootLua(), nullptr);
  Form* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(Fill("", "110105200511140013"));
  ASSERT_TRUE(Fill("Li Lei", ""));
  ASSERT_TRUE(Fill("Li Lei", "110105200002300015"));
  w.Frames(2);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(w.ui->HasUIForm(form->SerialId()));
  const std::string tips = w.Recorded("TipsManager", "show_tips");
  // Recorded joins calls with ';' and a call's two arguments with ',', so the text before the
  // first ';' is the tip for the missing name.
  EXPECT_EQ(tips.substr(0, tips.find(';')), "realname_namenull,realname_namenull");
  EXPECT_NE(tips.find("realname_numbernull"), std::string::npos);
  EXPECT_NE(tips.find("realname_numbernotavailable"), std::string::npos);
}

}  // namespace
}  // namespace hm::test
