#pragma once
// An integer picker from 0 to a capacity, with minus, plus and max buttons and an optional
// input field. Changes made by the player notify the native callback and then the Lua function
// (spread, one integer). Init may be called again: it first removes the handlers it added
// before. A step of 0 or less is refused.
#include <functional>

#include "platform/canvas/InputField.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaFunction.h"
#include "ui/widgets/QF_ButtonUtil.h"

namespace hm {

class QF_QuantitySelector : public pf::Component {
 public:
  using ValueCallback = std::function<void(int)>;

  pf::Ref<QF_ButtonUtil> m_kBtnReduce;
  pf::Ref<QF_ButtonUtil> m_kBtnPlus;
  pf::Ref<QF_ButtonUtil> m_kMax;
  pf::Ref<pf::InputField> m_kInput;

  void Init(int iCapacity, ValueCallback kOnValueChanged, pf::LuaFunction kLuaOnValueChanged, int iDefault,
            int iThreshold, bool bUseInput, bool bUseMaxBtn);
  void Init(int iCapacity, pf::LuaFunction kLuaOnValueChanged, int iDefault, int iThreshold, bool bUseInput,
            bool bUseMaxBtn) {
    Init(iCapacity, nullptr, std::move(kLuaOnValueChanged), iDefault, iThreshold, bUseInput, bUseMaxBtn);
  }
  // Capacity, default and step 0, both callbacks dropped, the handlers removed.
  void UnInit();
  void SetValueWithoutNotify(int value) { SetValue(value, false); }
  int CurrentValue() const { return m_iCurrentValue; }
  int Capacity() const { return m_iCapacity; }
  int Threshold() const { return m_iThreshold; }

  void OnDestroy() override { UnInit(); }

 private:
  void SetValue(int value, bool notify);
  void RemoveHandlers();
  void OnMinus();
  void OnPlus();
  void OnMax();
  void OnEndEdit(const std::string& text);

  int m_iCapacity = 0;
  ValueCallback m_kOnValueChanged;
  pf::LuaFunction m_kLuaOnValueChanged;
  int m_iDefaultValue = 0;
  int m_iThreshold = 1;
  int m_iCurrentValue = 0;
  // Listener ids of the handlers Init added (0: none).
  int m_iReduceHandler = 0;
  int m_iPlusHandler = 0;
  int m_iMaxHandler = 0;
  int m_iInputHandler = 0;
};

}  // namespace hm
