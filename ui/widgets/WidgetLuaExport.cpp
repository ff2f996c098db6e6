#include "ui/widgets/WidgetLuaExport.h"

#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaPointerEvent.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/GfxAssetLoader.h"
#include "ui/widgets/GfxUICanvasHelper.h"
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

  using GAL = GfxAssetLoader;
  pf::LuaClass<GAL, pf::Component>(state, "GfxAssetLoader")
      .Property("assetPath", [](GAL* l) { return l->assetPath; }, [](GAL* l, const std::string& v) { l->assetPath = v; })
      .Property("orderInLayer", [](GAL* l) { return l->orderInLayer; }, [](GAL* l, int v) { l->orderInLayer = v; })
      .Property(
          "isUnregisterOnDisable", [](GAL* l) { return l->isUnregisterOnDisable; },
          [](GAL* l, bool v) { l->isUnregisterOnDisable = v; })
      .Property("_effId", [](GAL* l) { return l->_effId; })
      .Property("parentCanvas", [](GAL* l) { return l->parentCanvas.Get(); })
      .Method("RefreshEffOrder", [](GAL* l) { l->RefreshEffOrder(); })
      .Method("SetEffPath", [](GAL* l, const std::string& path) { l->SetEffPath(path); });

  using GCH = GfxUICanvasHelper;
  pf::LuaClass<GCH, pf::Component>(state, "GfxUICanvasHelper")
      .Property("sortingOrder", [](GCH* h) { return h->sortingOrder; }, [](GCH* h, int v) { h->sortingOrder = v; })
      .Property("canRay", [](GCH* h) { return h->canRay; }, [](GCH* h, bool v) { h->canRay = v; })
      .Property("canvas", [](GCH* h) { return h->canvas.Get(); })
      .Property("gr", [](GCH* h) { return h->gr.Get(); })
      .Property("parentCanvas", [](GCH* h) { return h->parentCanvas.Get(); })
      .Property("parentGr", [](GCH* h) { return h->parentGr.Get(); });

  pf::LuaClass<void>(state, "LuaHelper")
      .Function("IsPointerOver_Troops3D_HeroSlot",
                [](pf::Vec2 p) { return LuaHelperWidgets::IsPointerOver_Troops3D_HeroSlot(p); })
      .Function("IsPointerOver_SwitchTroops_TroopSlot",
                [](pf::Vec2 p) { return LuaHelperWidgets::IsPointerOver_SwitchTroops_TroopSlot(p); });
}

void WidgetLuaExport::Install() { LuaHost::AddExporter(&WidgetLuaExport::Register); }

}  // namespace hm
