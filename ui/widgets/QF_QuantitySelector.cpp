/*
 * Keeps one integer in step with its buttons and input field. Init stores the limits and
 * callbacks, attaches the handlers and shows the default silently. Each handler works out a new
 * value and hands it to SetValue, the one place that stores it, refreshes the controls and
 * notifies. The listener ids recorded by Init let RemoveHandlers take off just these handlers and
 * leave other listeners on the same controls alone.
 */
#include "ui/widgets/QF_QuantitySelector.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "ui/helper/UIHelper.h"

namespace hm {
namespace {

// The id is cleared even when the button is gone, so a repeated call does nothing.
void RemoveClick(QF_ButtonUtil* util, int& id) {
  if (id != 0 && util)
    if (pf::Button* b = util->Button()) b->onClick.RemoveListener(id);
  id = 0;
}

// A whole decimal int, or false (also for empty text and overflow).
bool ParseInt(const std::string& text, int& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
  if (first != last && *first == '+') ++first;
  int v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  // Requiring end == last refuses trailing text: "12a" stops at the a and fails. "3000000000"
  // fails through ec, being out of range for a 32-bit int.
  if (ec != std::errc() || end != last || first == last) return false;
  out = v;
  return true;
}

}  // namespace

void QF_QuantitySelector::Init(int iCapacity, ValueCallback kOnValueChanged, pf::LuaFunction kLuaOnValueChanged,
                               int iDefault, int iThreshold, bool bUseInput, bool bUseMaxBtn) {
  // Checked before anything is changed, so a refused call leaves an earlier setup working.
  if (iThreshold <= 0) {
    pf::Log::Error("Threshold can not set 0.");
    return;
  }
  // Must run before the ids below are overwritten; otherwise the old handlers could no longer be
  // removed and one click would step twice.
  RemoveHandlers();
  m_iCapacity = iCapacity;
  m_kOnValueChanged = std::move(kOnValueChanged);
  m_kLuaOnValueChanged = std::move(kLuaOnValueChanged);
  m_iDefaultValue = iDefault;
  m_iThreshold = iThreshold;
  pf::InputField* input = m_kInput.Get();
  if (input && bUseInput) input->interactable = true;
  if (QF_ButtonUtil* max = m_kMax.Get()) UIHelper::SetActive(max->node(), bUseMaxBtn);

  const pf::Ref<QF_QuantitySelector> self(this);
  if (QF_ButtonUtil* minus = m_kBtnReduce.Get())
    m_iReduceHandler = minus->RegisterClick(
        [self](const pf::LuaArray&) {
          if (QF_QuantitySelector* s = self.Get()) s->OnMinus();
        },
        {});
  if (QF_ButtonUtil* plus = m_kBtnPlus.Get())
    m_iPlusHandler = plus->RegisterClick(
        [self](const pf::LuaArray&) {
          if (QF_QuantitySelector* s = self.Get()) s->OnPlus();
        },
        {});
  if (QF_ButtonUtil* max = m_kMax.Get(); max && bUseMaxBtn)
    m_iMaxHandler = max->RegisterClick(
        [self](const pf::LuaArray&) {
          if (QF_QuantitySelector* s = self.Get()) s->OnMax();
        },
        {});
  if (input && bUseInput)
    m_iInputHandler = input->onEndEdit.AddListener([self](const std::string& text) {
      if (QF_QuantitySelector* s = self.Get()) s->OnEndEdit(text);
    });
  // Comes last, since it needs the new capacity to check the value and to set the buttons'
  // availability.
  SetValue(m_iDefaultValue, false);
}

void QF_QuantitySelector::UnInit() {
  m_iCapacity = 0;
  m_iDefaultValue = 0;
  m_iThreshold = 0;
  m_kLuaOnValueChanged = {};
  m_kOnValueChanged = nullptr;
  RemoveHandlers();
}

// Can be called at any time, also before the first Init or twice in a row, because an id of 0 is
// skipped.
void QF_QuantitySelector::RemoveHandlers() {
  RemoveClick(m_kBtnReduce.Get(), m_iReduceHandler);
  RemoveClick(m_kBtnPlus.Get(), m_iPlusHandler);
  RemoveClick(m_kMax.Get(), m_iMaxHandler);
  if (m_iInputHandler != 0)
    if (pf::InputField* input = m_kInput.Get()) input->onEndEdit.RemoveListener(m_iInputHandler);
  m_iInputHandler = 0;
}

void QF_QuantitySelector::SetValue(int value, bool notify) {
  // A value above the capacity is refused whole, not clamped: with capacity 10, setting 11 leaves
  // the value, buttons and text as they were.
  if (value > m_iCapacity) return;
  m_iCurrentValue = value;
  if (QF_ButtonUtil* plus = m_kBtnPlus.Get()) plus->SetAvailable(value < m_iCapacity);
  if (QF_ButtonUtil* minus = m_kBtnReduce.Get()) minus->SetAvailable(value > 0);
  if (pf::InputField* input = m_kInput.Get()) input->SetTextWithoutNotify(std::to_string(value));
  if (!notify) return;
  // Copies: a callback may re-initialise or destroy this widget.
  const ValueCallback native = m_kOnValueChanged;
  const pf::LuaFunction lua = m_kLuaOnValueChanged;
  if (native) native(value);
  if (lua) {
    const pf::LuaResult r = lua.Call({pf::LuaValue(value)});
    if (r.failed()) pf::Log::Error(pf::Cat("[QF_QuantitySelector] ", r.error, "\n", r.stackTrace));
  }
}

void QF_QuantitySelector::OnMinus() {
  // The last step is shortened: from 3 with step 5 the value becomes 0, not -2.
  if (m_iCurrentValue > 0) SetValue(std::max(m_iCurrentValue - m_iThreshold, 0), true);
}

void QF_QuantitySelector::OnPlus() {
  if (m_iCurrentValue < m_iCapacity) {
    // In 64 bits: a step near the int limit must not wrap.
    const int64_t next = static_cast<int64_t>(m_iCurrentValue) + m_iThreshold;
    // With capacity 10, value 8 and step 5, next is 13 and the result 10. The minimum is at most
    // the capacity, so the cast back to int loses nothing.
    SetValue(static_cast<int>(std::min<int64_t>(next, m_iCapacity)), true);
  }
}

void QF_QuantitySelector::OnMax() {
  if (m_iCurrentValue < m_iCapacity) SetValue(m_iCapacity, true);
}

void QF_QuantitySelector::OnEndEdit(const std::string& text) {
  pf::InputField* input = m_kInput.Get();
  int result = 0;
  if (ParseInt(text, result)) {
    // std::clamp needs its lower bound not above the upper one, so a negative capacity counts as 0
    // here.
    result = std::clamp(result, 0, std::max(m_iCapacity, 0));
  } else {
    result = 0;
    if (input) input->SetTextWithoutNotify("0");
  }
  // An unchanged number notifies nobody, but the text may still differ: "007" typed over 7 is
  // rewritten as "7".
  if (result == m_iCurrentValue) {
    const std::string shown = std::to_string(m_iCurrentValue);
    if (input && input->text() != shown) input->SetTextWithoutNotify(shown);
    return;
  }
  SetValue(result, true);
}

}  // namespace hm
