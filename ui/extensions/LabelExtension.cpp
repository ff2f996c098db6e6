/*
 * Prepares a number roll for a label and leaves the timing and the number text to NumberScroll. A
 * null label gives 0, as does a roll that needs no routine.
 */
#include "ui/extensions/LabelExtension.h"

#include <charconv>
#include <string>
#include <utility>

#include "platform/toolkit/TextElement.h"
#include "ui/extensions/NumberScroll.h"

namespace hm {
namespace {

// The whole text must be digits that fit 32 bits: "120" gives 120, while "120 HP", "-5",
// "4294967296" and an empty text give 0.
uint32_t ShownNumber(const std::string& text) {
  uint32_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  return ec == std::errc() && ptr == end ? v : 0;
}

}  // namespace

uint32_t LabelExtension::SetNumberScroll(pf::tk::Label* label, uint32_t uiEndValue, uint32_t uiStartValue,
                                         float fDuration) {
  if (label == nullptr) return 0;
  NumberScroll::Roll r;
  pf::Ref<pf::tk::Label> target(label);
  r.target = pf::Ref<pf::Object>(label);
  r.setText = [target](const std::string& s) {
    if (pf::tk::Label* l = target.Get()) l->SetText(s);
  };
  r.end = uiEndValue;
  r.start = uiStartValue != 0 ? uiStartValue : ShownNumber(label->text());
  r.duration = fDuration;
  return NumberScroll::Start(std::move(r));
}

}  // namespace hm
