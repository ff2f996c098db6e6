#pragma once
// One tab of a tab group, by its ID. Selecting shows or hides nodes by their enable state and
// switches label and image colours and image sprites between a normal and a selected look.
//
// The group is looked up at first use as the first tab group on this node or below it, the
// button as the one on this node. At creation the click handler is added to the button: a
// click that the group's time interval refuses is dropped whole (Lua callback too); otherwise
// the group selects this ID, then the Lua callback runs event-first with the ID. Without a
// group only the Lua callback runs. At destruction the Lua callback is released and the
// button's run-time click listeners are removed.
#include <string>
#include <vector>

#include "platform/canvas/Button.h"
#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RichText.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaStack.h"
#include "ui/widgets/QF_LuaCallback.h"

namespace hm {

class QF_TabGroupBase;

class QF_TabButton : public pf::Component, public pf::IPointerEnterHandler, public pf::IPointerExitHandler {
 public:
  enum class EnableState { ALWAYS_ENABLE = 0, SELECT_ENABLE = 1, SELECT_DISABLE = 2 };

  struct SpriteInfo {
    std::string m_kAtlas;
    std::string m_kSprite;
  };
  struct ObjectConfig {
    pf::Ref<pf::Node> m_kNode;
    EnableState m_eEnableState = EnableState::ALWAYS_ENABLE;
    void Remap(const pf::CloneMap& map) { map.Remap(m_kNode); }
  };
  struct TextConfig {
    pf::Ref<pf::RichText> m_kText;
    EnableState m_eEnableState = EnableState::ALWAYS_ENABLE;
    bool m_bColorChange = false;
    pf::Color m_kNormal_Color{1, 1, 1, 1};
    pf::Color m_kSelect_Color{1, 1, 1, 1};
    void Remap(const pf::CloneMap& map) { map.Remap(m_kText); }
  };
  struct ImageConfig {
    pf::Ref<pf::Image> m_kImage;
    EnableState m_eEnableState = EnableState::ALWAYS_ENABLE;
    bool m_bSpriteChange = false;
    SpriteInfo m_kNormal_SpriteInfo;
    SpriteInfo m_kSelect_SpriteInfo;
    bool m_bColorChange = false;
    pf::Color m_kNormal_Color{1, 1, 1, 1};
    pf::Color m_kSelect_Color{1, 1, 1, 1};
    void Remap(const pf::CloneMap& map) { map.Remap(m_kImage); }
  };

  int m_iID = 0;
  pf::Ref<QF_TabGroupBase> m_kTabGroup;
  pf::Ref<pf::Button> m_kButton;
  pf::Ref<pf::Node> m_kPointerNode;
  std::vector<ObjectConfig> m_kObjectConfigList;
  std::vector<TextConfig> m_kTextConfigList;
  std::vector<ImageConfig> m_kImageConfigList;

  int ID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  pf::Button* Button();
  QF_TabGroupBase* TabGroup();
  pf::Node* PointerNode() const { return m_kPointerNode.Get(); }

  // Calls fn(ID, args) after each accepted click, in place of the earlier callback.
  virtual void RegisterLuaClick(pf::LuaFunction fn, pf::LuaVarArgs args);
  virtual void UnregisterLuaClick();
  // The group's call: selected when the current ID is this one.
  virtual void OnSelect(int iCurSelectID, int iLastSelectID);
  // Applies the selected or the normal look.
  virtual void OnSelect(bool bSelect);

  void Awake() override;
  void OnDestroy() override;
  void OnPointerEnter(pf::PointerEventData& eventData) override;
  void OnPointerExit(pf::PointerEventData& eventData) override;

 protected:
  // Whether a node with this state shows in the given look; false for states outside the enum.
  static bool Shown(EnableState state, bool bSelect, bool& known);

 private:
  void OnClick();
  // Shows or hides the nodes of all three lists by the look, touching no colour or sprite.
  void ApplyVisibility(bool bSelect);

  QF_LuaCallback m_kLuaAction;
};

}  // namespace hm
