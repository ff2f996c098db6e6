/*
 * Checks a typed name and identity card number, works out the holder's age and fires it as a
 * "login:real_name" message. OnSure runs the checks in order, and the first that fails shows a tip
 * and leaves the form open. The number is parsed only after its format check has passed, because
 * the slicing relies on 18 characters with digits in front.
 */
#include "link/screens/RealNameAuthenticationUIForm.h"

#include <array>
#include <cctype>

#include "foundation/entry/GameEntry.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/screens/ScreenServices.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/UIComponent.h"
#include "ui/link/GUILink.h"
#include "ui/link/GUILinkExtension.h"

namespace hm {
namespace {

// Accepted values for the first two digits of the number.
constexpr std::array<int, 35> kRegions{11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43,
                                       44, 45, 46, 50, 51, 52, 53, 54, 61, 62, 63, 64, 65, 71, 81, 82, 91};
// One weight for each of the 17 leading digits. They add up to 100, so the weighted sum is at most
// 900 and cannot overflow.
constexpr std::array<int, 17> kWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Indexed by the weighted sum modulo 11, so the order matters: a sum of 167 leaves 2, which
// selects 'x'.
constexpr std::array<char, 11> kCheckCodes{'1', '0', 'x', '9', '8', '7', '6', '5', '4', '3', '2'};

// Accepts ASCII digits only, and an empty view is not a number.
bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// Does no checking: callers pass at most four characters already known to be digits, so the result
// fits easily.
int Number(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

void RealNameAuthenticationUIForm::RegisterType() {
  pf::ComponentFields::Register<RealNameAuthenticationUIForm>("RealNameAuthenticationUIForm");
}

void RealNameAuthenticationUIForm::OnInit(const std::any& userData) {
  pf::UIFormLogic::OnInit(userData);
  GUILink* l = node()->GetComponent<GUILink>();
  link = pf::Ref<GUILink>(l);
  m_kCanvas = pf::Ref<pf::Canvas>(GUILinkExtension::GetComponent<pf::Canvas>(l, "Canvas"));
  input_name = pf::Ref<pf::InputField>(GUILinkExtension::GetComponent<pf::InputField>(l, "Input_name"));
  input_number = pf::Ref<pf::InputField>(GUILinkExtension::GetComponent<pf::InputField>(l, "Input_number"));
  surebtn = pf::Ref<pf::Button>(GUILinkExtension::GetComponent<pf::Button>(l, "SureBtn"));
  if (surebtn) surebtn->onClick.AddListener([this] { OnSure(); });
  ScreenServices::SetCanvasRenderCamera(m_kCanvas ? m_kCanvas->node() : nullptr);
}

// The month is checked before it indexes kDays. Century years are leap only when divisible by 400,
// so 29 February is valid in 2000 but not in 1900.
bool RealNameAuthenticationUIForm::IsValidDate(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= last;
}

// The cheap checks come first and also protect the later ones: length before slicing, digits
// before Number and the checksum arithmetic.
bool RealNameAuthenticationUIForm::CheckChinaIDCardNumberFormat(std::string_view text) {
  if (text.size() != 18) return false;
  // 17 digits reading at least 10^16: the first digit is not 0.
  if (!AllDigits(text.substr(0, 17)) || text[0] == '0') return false;
  const char last = text[17];
  if (!std::isdigit(static_cast<unsigned char>(last)) && last != 'x' && last != 'X') return false;
  const int region = Number(text.substr(0, 2));
  bool known = false;
  for (int r : kRegions) known = known || r == region;
  if (!known) return false;
  if (!IsValidDate(Number(text.substr(6, 4)), Number(text.substr(10, 2)), Number(text.substr(12, 2)))) return false;
  int sum = 0;
  for (size_t i = 0; i < kWeights.size(); ++i) sum += (text[i] - '0') * kWeights[i];
  // The last character is lowered because the table holds a small 'x', so both cases are accepted.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(last))) == kCheckCodes[static_cast<size_t>(sum % 11)];
}

// Takes one year off until the birthday is reached: born on 20 May 2006, the age is 17 on 19 May
// 2024 and 18 a day later.
int RealNameAuthenticationUIForm::AgeOn(const UIHelper::LocalDate& birth, const UIHelper::LocalDate& today) {
  int age = today.year - birth.year;
  if (today.month < birth.month || (today.month == birth.month && today.day < birth.day)) --age;
  return age;
}

void RealNameAuthenticationUIForm::OnSure() {
  // The conditional yields a temporary string, which the reference keeps alive until the function
  // ends.
  const std::string& name = input_name ? input_name->text() : std::string();
  const std::string& number = input_number ? input_number->text() : std::string();
  if (name.empty()) {
    UIHelper::DoLua("TipsManager:GetInstance():show_tips('realname_namenull')");
    return;
  }
  if (number.empty()) {
    UIHelper::DoLua("TipsManager:GetInstance():show_tips('realname_numbernull')");
    return;
  }
  if (!CheckChinaIDCardNumberFormat(number)) {
    UIHelper::DoLua("TipsManager:GetInstance():show_tips('realname_numbernotavailable')");
    return;
  }
  // Characters 6 to 13 hold the birth date as year, month and day, the same slices the format
  // check has validated.
  const UIHelper::LocalDate birth{Number(std::string_view(number).substr(6, 4)),
                                  Number(std::string_view(number).substr(10, 2)),
                                  Number(std::string_view(number).substr(12, 2))};
  const int age = AgeOn(birth, UIHelper::ToLocalDate(UIHelper::NowUtcMilliseconds()));
  if (pf::EventComponent* bus = GameEntry::Event()) {
    // Only the age goes into the message, not the name or the number.
    bus->Fire(this, NetworkSendEventArgs::Create("login:real_name", {nlohmann::ordered_json(age)}));
  } else {
    pf::Log::Error("[RealNameAuthenticationUIForm.OnSure] No event service; the age is not sent.");
  }
  // The form is closed only if the UI component still knows its serial id.
  if (pf::UIComponent* ui = GameEntry::UI(); ui != nullptr && ui->HasUIForm(SerialId())) ui->CloseUIForm(this);
}

}  // namespace hm
