#pragma once
// Recolours the graphics of a button by status and relays its clicks. The three config lists
// follow the status alike (raw images, then images, then texts, each in list order); configs
// without a graphic are skipped. Available governs the colours only: clicks still reach the
// listeners while it is false. Pointer down shows the press colours and pointer up the enable
// colours, while available.
//
// RegisterClick adds one more listener each call. RegisterLuaClick keeps one Lua listener: a
// new registration replaces the earlier one (and releases its function), so a screen that
// registers on every open runs its Lua click once.
#include <functional>
#include <vector>

#include "platform/canvas/Button.h"
#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaStack.h"
#include "ui/widgets/QF_LuaCallback.h"


namespace hm {

class UIBtnScaleEffect;

class QF_ButtonUtil : public pf::Component, public pf::IPointerDownHandler, public pf::IPointerUpHandler {
 public:
  enum class ButtonStatus { ST_NONE = 0, ST_ENABLE = 1, ST_ON_PRESS = 2, ST_DISABLE = 3 };

  // A graphic and its colour per status.
  struct UIConfig {
    pf::Ref<pf::Graphic> m_kUIComp;
    pf::Color m_kEnable{1, 1, 1, 1};
    pf::Color m_kOnPress{0.9f, 0.9f, 0.9f, 1};
    pf::Color m_kDisable{0, 0, 0, 1};
    void Remap(const pf::CloneMap& map) { map.Remap(m_kUIComp); }
  };

  using ClickCallback = std::function<void(const pf::LuaArray&)>;

  ButtonStatus m_eDefautStatus = ButtonStatus::ST_ENABLE;
  std::vector<UIConfig> m_kRawImageList;
  std::vector<UIConfig> m_kImageList;
  std::vector<UIConfig> m_kTextList;

  void SetButtonStatus(ButtonStatus status);
  bool Available() const { return m_bAvailable; }
  void SetAvailable(bool available);
  // The button and, when there is one, the press-scale effect.
  void SetBtnEnable(bool enable);

  // Adds a click listener calling callback(args); returns its id (0 without a button).
  int RegisterClick(ClickCallback callback, pf::LuaArray args);
  // Calls fn spread with args on click, in place of the earlier Lua listener.
  void RegisterLuaClick(pf::LuaFunction fn, pf::LuaVarArgs args);
  void UnregisterLuaClick();

  // Found on the node at first use.
  pf::Button* Button();
  UIBtnScaleEffect* ButtonEffect();

  void Awake() override;
  void OnDestroy() override;
  void OnPointerDown(pf::PointerEventData& eventData) override;
  void OnPointerUp(pf::PointerEventData& eventData) override;

 private:
  pf::Ref<pf::Button> m_kButton;
  pf::Ref<UIBtnScaleEffect> m_kEffect;
  int m_kClickAction = 0;  // listener id of the Lua click on m_kButton
  QF_LuaCallback m_kLuaClick;
  bool m_bAvailable = true;
};

}  // namespace hm
