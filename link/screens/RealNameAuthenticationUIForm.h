#pragma once
// The real-name form: checks a resident identity number and sends the player's age in whole
// calendar years with "login:real_name". Neither the name nor the number is logged or kept.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/InputField.h"
#include "platform/core/Ref.h"
#include "platform/framework/UIFormLogic.h"
#include "ui/helper/UIHelper.h"

namespace hm {

class GUILink;

class RealNameAuthenticationUIForm : public pf::UIFormLogic {
 public:
  RealNameAuthenticationUIForm() = default;
  static void RegisterType();

  void OnInit(const std::any& userData) override;
  void OnSure();

  static bool CheckChinaIDCardNumberFormat(std::string_view text);
  // Whole calendar years from the birth date to today (a birthday not yet reached this year
  // does not count).
  static int AgeOn(const UIHelper::LocalDate& birth, const UIHelper::LocalDate& today);
  static bool IsValidDate(int year, int month, int day);

 private:
  pf::Ref<GUILink> link;
  pf::Ref<pf::Canvas> m_kCanvas;
  pf::Ref<pf::InputField> input_name;
  pf::Ref<pf::InputField> input_number;
  pf::Ref<pf::Button> surebtn;
};

}  // namespace hm
