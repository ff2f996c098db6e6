/*
 * Drives the dialog screen inside a simulated game world: a test opens a dialog, steps frames
 * until it exists, acts on it by click, touch or direct handler call, then checks its nodes, its
 * answers and whether the form is still open. The fixture's Open sends callback results into one
 * vector, which tests compare as a whole so that a doubled answer would show. Opening and the
 * entrance tween take frames, so the world has to be stepped before a form is looked at.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/tests/GameWorld.h"
#include "ui/helper/UIHelper.h"

namespace hm::test {
namespace {

struct DialogTest : ::testing::Test {
  ScreensWorld w;
  std::vector<bool> answers;

  // Returns null when ShowDialog gives id 0 or when the number of dialogs does not grow in time.
  // The front entry is taken as the new dialog, so earlier ones should be closed before the next
  // call.
  DialogUIForm* Open(ProcessEnableType type, bool hideClose, bool daily = false, const std::string& dailyKey = "") {
    const size_t before = w.Dialogs().size();
    const int id = UIHelper::ShowDialog("dialog_body", std::nullopt, [this](bool b) { answers.push_back(b); },
                                        std::nullopt, "", std::nullopt, type, hideClose, daily, dailyKey);
    if (id == 0) return nullptr;
    if (!w.StepUntil([&] { return w.Dialogs().size() > before; })) return nullptr;
    w.Frames(10);  // the entrance tween
    return w.Dialogs().front();
  }
  // A missing node counts as not shown, and so does an active node under an inactive parent, so a
  // wrong path passes a false expectation unnoticed.
  bool Shown(DialogUIForm* d, const std::string& path) {
    pf::Node* n = w.FindAny(d, path);
    return n != nullptr && n->activeInHierarchy();
  }
  // Sends a raw touch instead of a button click, near the corner so that it lands on the mask; the
  // frames after it let the input be processed.
  void TapCorner() {
    pf::Input::BeginTouch(0, pf::Vec2{10, 10});
    pf::Input::EndTouch(0);
    w.Frames(3);
  }
};

// The enable type alone decides confirm and cancel, and the hide flag alone decides the close
// button, so the table crosses three types with both flag values.
TEST_F(DialogTest, ButtonsFollowTheEnableTypeAndTheCloseSetting) {
  struct Case {
    ProcessEnableType type;
    bool hideClose;
    bool confirm, cancel, close;
  };
  const Case cases[] = {
      {ProcessEnableType::ENABLE_BOTH, true, true, true, false},
      {ProcessEnableType::ENABLE_BOTH, false, true, true, true},
      {ProcessEnableType::DISABLE_CANCEL, true, true, false, false},
      {ProcessEnableType::DISABLE_CANCEL, false, true, false, true},
      {ProcessEnableType::DISABLE_BOTH, true, false, false, false},
      {ProcessEnableType::DISABLE_BOTH, false, false, false, true},
  };
  for (const Case& c : cases) {
    // Packs both inputs into one number: the last digit is the hide flag, the digits before it the
    // enable type.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.hideClose);
    DialogUIForm* d = Open(c.type, c.hideClose);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Shown(d, "Canvas/Node_Content/Btn_Confirm"), c.confirm);
    EXPECT_EQ(Shown(d, "Canvas/Node_Content/Btn_Cancel"), c.cancel);
    EXPECT_EQ(Shown(d, "Canvas/Node_Content/Btn_Close"), c.close);
    EXPECT_FALSE(Shown(d, "Canvas/Node_Content/DailyHint"));
    EXPECT_EQ(d->DialogDataRecord()->m_kContentKey, "dialog_body");
    // Closed by hand, because no button was pressed and the next case needs a fresh dialog.
    w.ui->CloseUIForm(d);
    w.Step();
  }
}

TEST_F(DialogTest, EveryWayOutAnswersAndCloses) {
  struct Case {
    const char* button;  // nullptr: a tap on the mask
    bool hideClose;
    std::optional<bool> answer;  // none: the dialog stays
  };
  const Case cases[] = {
      {"Node_Content/Btn_Confirm", true, true},
      {"Node_Content/Btn_Cancel", true, false},
      {"Node_Content/Btn_Close", false, false},
      {nullptr, false, false},
      {nullptr, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "mask");
    // The cases share one fixture, so answers left by the case before would spoil the exact
    // comparison below.
    answers.clear();
    DialogUIForm* d = Open(ProcessEnableType::ENABLE_BOTH, c.hideClose);
    ASSERT_NE(d, nullptr);
    // Taken before the click, since the form may be gone afterwards and d must not be read then.
    const int id = d->SerialId();
    if (c.button != nullptr) {
      ASSERT_TRUE(w.Click(c.button));
    } else {
      TapCorner();
    }
    w.Frames(2);
    if (c.answer) {
      // Comparing with a one-element vector also proves that the callback ran exactly once.
      EXPECT_EQ(answers, std::vector<bool>{*c.answer});
      EXPECT_FALSE(w.ui->HasUIForm(id));
    } else {
      // With the close button hidden, a tap on the mask neither answers nor closes, so the test
      // closes the dialog itself.
      EXPECT_TRUE(answers.empty());
      EXPECT_TRUE(w.ui->HasUIForm(id));
      w.ui->CloseUIForm(id);
      w.Step();
    }
  }
}

TEST_F(DialogTest, EntranceScalesAndFadesIn) {
  const int id = UIHelper::ShowDialog("k", std::nullopt, nullptr, std::nullopt, "", std::nullopt,
                                      ProcessEnableType::ENABLE_BOTH, true, false, "");
  // Stops at the first frame in which the form exists, so the tween is caught between its ends;
  // Open would have stepped past it.
  ASSERT_TRUE(w.StepUntil([&] { return w.ui->GetUIForm(id) != nullptr; }));
  auto* d = dynamic_cast<DialogUIForm*>(w.ui->GetUIForm(id));
  ASSERT_NE(d, nullptr);
  // One frame into the 0.216 s entrance.
  EXPECT_GT(d->m_kNode_Content->transform()->localScale().x, DialogUIForm::kEntranceScale);
  EXPECT_LT(d->m_kNode_Content->transform()->localScale().x, 1.0f);
  EXPECT_GT(d->m_kCanvasGroup->alpha, 0.0f);
  EXPECT_LT(d->m_kCanvasGroup->alpha, 1.0f);
  // Ten frames of 0.05 s make 0.5 s, well past the entrance.
  w.Frames(10);
  EXPECT_NEAR(d->m_kNode_Content->transform()->localScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(d->m_kCanvasGroup->alpha, 1.0f, 1e-4);
}

TEST_F(DialogTest, DailyHintSilencesTheRestOfTheDayOnlyWhenTicked) {
  const std::string key = "daily.test";
  DialogUIForm* d = Open(ProcessEnableType::ENABLE_BOTH, true, true, key);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(Shown(d, "Canvas/Node_Content/DailyHint"));
  ASSERT_TRUE(w.Click("Node_Content/Btn_Cancel"));  // box not ticked
  w.Frames(2);
  EXPECT_FALSE(pf::Prefs::HasKey(key));

  d = Open(ProcessEnableType::ENABLE_BOTH, true, true, key);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(w.Click("Node_Content/DailyHint/Toggle"));
  ASSERT_TRUE(w.Click("Node_Content/Btn_Cancel"));  // cancelled with the box ticked
  w.Frames(2);
  EXPECT_EQ(pf::Prefs::GetString(key), UIHelper::DailyHintToday());
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));

  // Later the same day: nothing opens and the caller hears a confirm.
  const size_t open = w.Dialogs().size();
  // The daily flag is false here and the key alone silences the dialog. Id 0 means that no form
  // was opened.
  EXPECT_EQ(UIHelper::ShowDialog("x", std::nullopt, [this](bool b) { answers.push_back(b); }, std::nullopt, "",
                                 std::nullopt, ProcessEnableType::ENABLE_BOTH, true, false, key),
            0);
  w.Frames(3);
  EXPECT_EQ(w.Dialogs().size(), open);
  EXPECT_EQ(answers.back(), true);

  // A date before today no longer silences.
  pf::Prefs::SetString(key, "2000-01-01 00:00:00");
  EXPECT_FALSE(UIHelper::IsDailyHintSilenced(key));
}

TEST_F(DialogTest, TextsComeFromLanguageKeysWithDefaults) {
  ASSERT_NE(w.BootLua(), nullptr);
  // Only known keys have a text here.
  w.Lua("local known = {dialog_body = 'Body', system_type_notifaction = 'Notice', window_btn_confirm = 'OK', "
        "my_cancel = 'Leave'} "
        "function LocalizationManager:GetCurLanguageTxt(key) return known[key] or '' end");
  const int id = UIHelper::ShowDialog("dialog_body", std::string("verbatim"), nullptr, std::string("no_such_title"), "",
                                      std::string("my_cancel"), ProcessEnableType::ENABLE_BOTH, true, false, "");
  ASSERT_TRUE(w.StepUntil([&] { return w.ui->GetUIForm(id) != nullptr; }));
  auto* d = dynamic_cast<DialogUIForm*>(w.ui->GetUIForm(id));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_kText_Content->text(), "Body");  // the key wins over the verbatim text
  // The title key has no text in the table above, so the title falls back to the default notice
  // key.
  EXPECT_EQ(d->m_kText_TopTitle->text(), "Notice");
  EXPECT_EQ(d->m_kText_Confirm->text(), "OK");
  EXPECT_EQ(d->m_kText_Cancel->text(), "Leave");
}

TEST_F(DialogTest, OpenedWithoutRecordOnlyCloses) {
  // The user data is a string where the form expects its record, so the record stays null.
  const int id = w.ui->OpenUIForm(UIHelper::kDialogAsset, "Tips", std::string("not a record"));
  ASSERT_TRUE(w.StepUntil([&] { return w.ui->GetUIForm(id) != nullptr; }));
  auto* d = dynamic_cast<DialogUIForm*>(w.ui->GetUIForm(id));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DialogDataRecord(), nullptr);
  // Without a record the mask does nothing, while confirm still closes the form, so such a dialog
  // cannot get stuck.
  d->OnBtn_Mask();
  EXPECT_TRUE(w.ui->HasUIForm(id));
  d->OnBtn_Confirm();
  EXPECT_FALSE(w.ui->HasUIForm(id));
}

}  // namespace
}  // namespace hm::test
