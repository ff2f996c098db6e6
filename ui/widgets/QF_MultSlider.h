#pragma once
// A slider whose usable track is cut to a fraction (the progress) of the widget's width.
// Value changes go to the native callback and then the Lua function; the widget's handler
// sits on the slider once, however often a callback is registered.
#include <functional>

#include "platform/canvas/Slider.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaFunction.h"

namespace hm {

class QF_MultSlider : public pf::Component {
 public:
  using ValueCallback = std::function<void(float)>;

  pf::Ref<pf::Slider> m_kSlider;

  // Progress highValue / maxValue (0 when maxValue <= 0), clamped to 0..1; the slider spans
  // 0..highValue. Non-finite numbers count as 0.
  void SetSliderData(float value, float highValue, float maxValue);
  void _refreshUI(float progress, float value, float maxValue);
  // Replaces the stored callback of the same kind.
  void RegisterValueChange(ValueCallback callback);
  void RegisterValueChange(pf::LuaFunction callback);

  float Progress() const { return m_fProgress; }
  float SliderValue() const;

  void OnDestroy() override;

 private:
  void AddHandler();
  void OnValueChanged(float value);

  ValueCallback m_kCallback;
  pf::LuaFunction m_kLuaCallback;
  float m_fProgress = 0;
  int m_iHandler = 0;  // listener id on m_kSlider (0: none)
};

}  // namespace hm
