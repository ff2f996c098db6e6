#include "ui/widgets/WidgetLuaExport.h"

#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaPointerEvent.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/HpBarSplit.h"
#include "ui/widgets/LuaHelperWidgets.h"
#include "ui/widgets/RT_SwitchTroops_TroopSlot.h"
#include "ui/widgets/RT_Troops3D_HeroSlot.h"
#include "ui/widgets/UITimeLine.h"

namespace hm {

void WidgetLuaExport::Register(pf::LuaState& state) {
  using Callback = Draggable::PointerCallback;
  pf::LuaClass<Draggable, pf::Component>(state, "Draggable")
      .Method("RgisetPointerDown", [](Draggable* d, Callback fn) { d->RgisetPointerDown(std::move(fn)); })
      .Method("RgisetPointerMove", [](Draggable* d, Callback fn) { d->RgisetPointerMove(std::move(fn)); })
      .Method("RgisetPointerUp", [](Draggable* d, Callback fn) { d->RgisetPointerUp(std::move(fn)); })
      .Method("RgisetPointerClick", [](Draggable* d, Callback fn) { d->RgisetPointerClick(std::move(fn)); })
      .Method("ClearAllPointEvent", [](Draggable* d) { d->ClearAllPointEvent(); });

  using Troop = RT_SwitchTroops_TroopSlot;
  pf::LuaClass<Troop, pf::Component>(state, "RT_SwitchTroops_TroopSlot")
      .Property("TroopIndex", [](Troop* s) { return s->TroopIndex(); }, [](Troop* s, int v) { s->SetTroopIndex(v); })
      .Property(
          "HeroSlotIndex", [](Troop* s) { return s->HeroSlotIndex(); }, [](Troop* s, int v) { s->SetHeroSlotIndex(v); });

  using Hero = RT_Troops3D_HeroSlot;
  pf::LuaClass<Hero, pf::Component>(state, "RT_Troops3D_HeroSlot")
      .Property("SlotIndex", [](Hero* s) { return s->SlotIndex(); }, [](Hero* s, int v) { s->SetSlotIndex(v); });

  pf::LuaClass<HpBarSplit, pf::Component>(state, "HpBarSplit")
      .Method("Init", [](HpBarSplit* b, int hp) { b->Init(hp); })
      .Method("SetColor", [](HpBarSplit* b, pf::Color c) { b->SetColor(pf::Color32(c)); })
      .Method("SetMask", [](HpBarSplit* b, float v) { b->SetMask(v); });

  pf::LuaClass<UITimeLine, pf::Component>(state, "UITimeLine")
      .Method("Play", [](UITimeLine* t, const std::string& name) { t->Play(name); })
      .Method("RebindAsset", [](UITimeLine* t, const std::string& name) { t->RebindAsset(name); })
      .Method("PlayAnimator",
              [](UITimeLine* t, const std::string& go, const std::string& anim) { t->PlayAnimator(go, anim); });

  pf::LuaClass<void>(state, "LuaHelper")
      .Function("IsPointerOver_Troops3D_HeroSlot",
                [](pf::Vec2 p) { return LuaHelperWidgets::IsPointerOver_Troops3D_HeroSlot(p); })
      .Function("IsPointerOver_SwitchTroops_TroopSlot",
                [](pf::Vec2 p) { return LuaHelperWidgets::IsPointerOver_SwitchTroops_TroopSlot(p); });
}

void WidgetLuaExport::Install() { LuaHost::AddExporter(&WidgetLuaExport::Register); }

}  // namespace hm
