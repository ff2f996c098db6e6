/*
 * Fits a slider's track to a share of the widget's width and relays value changes to two stored
 * callbacks. SetSliderData works out the share and hands it to _refreshUI, which writes the new
 * range, value and track width. Both RegisterValueChange overloads store their callback first and
 * then call AddHandler. The one listener reads the stored callbacks at each change, so replacing a
 * callback needs no new listener.
 */
#include "ui/widgets/QF_MultSlider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace hm {
namespace {

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void QF_MultSlider::SetSliderData(float value, float highValue, float maxValue) {
  value = Finite(value);
  highValue = Finite(highValue);
  maxValue = Finite(maxValue);
  // For highValue 5 and maxValue 10 the progress is 0.5: the track takes half the width, and the
  // slider itself ends at 5, not 10.
  const float progress = maxValue > 0 ? std::clamp(highValue / maxValue, 0.0f, 1.0f) : 0.0f;
  _refreshUI(progress, value, highValue);
}

void QF_MultSlider::_refreshUI(float progress, float value, float maxValue) {
  progress = Finite(progress);
  m_fProgress = progress;
  if (pf::Slider* s = m_kSlider.Get()) {
    // A lower maximum would clamp the value with a notification: bring it down silently first.
    if (s->value() > maxValue) s->SetValueWithoutNotify(maxValue);
    s->SetMaxValue(Finite(maxValue));
    s->SetValueWithoutNotify(Finite(value));
    auto* own = node() ? node()->GetComponent<pf::RectTransform>() : nullptr;
    auto* track = s->node()->GetComponent<pf::RectTransform>();
    if (own && track) track->SetSizeDelta({own->rect().width * progress, track->sizeDelta().y});
  }
}

void QF_MultSlider::RegisterValueChange(ValueCallback callback) {
  m_kCallback = std::move(callback);
  AddHandler();
}

void QF_MultSlider::RegisterValueChange(pf::LuaFunction callback) {
  m_kLuaCallback = std::move(callback);
  AddHandler();
}

float QF_MultSlider::SliderValue() const {
  const pf::Slider* s = m_kSlider.Get();
  return s ? s->value() : 0.0f;
}

void QF_MultSlider::AddHandler() {
  pf::Slider* s = m_kSlider.Get();
  // Without a slider the id stays 0, so a later registration tries again.
  if (!s || m_iHandler != 0) return;
  m_iHandler = s->onValueChanged.AddListener([self = pf::Ref<QF_MultSlider>(this)](float v) {
    if (QF_MultSlider* m = self.Get()) m->OnValueChanged(v);
  });
}

void QF_MultSlider::OnValueChanged(float value) {
  // Copies, because a callback may register another one or destroy the widget, which would replace
  // the function while it runs.
  const ValueCallback native = m_kCallback;
  const pf::LuaFunction lua = m_kLuaCallback;
  if (native) native(value);
  if (lua) {
    const pf::LuaResult r = lua.Call({pf::LuaValue(value)});
    if (r.failed()) pf::Log::Error(pf::Cat("[QF_MultSlider] ", r.error, "\n", r.stackTrace));
  }
}

void QF_MultSlider::OnDestroy() {
  if (pf::Slider* s = m_kSlider.Get()) s->onValueChanged.RemoveAllListeners();
  m_iHandler = 0;
  m_kCallback = nullptr;
  m_kLuaCallback = {};
}

}  // namespace hm
