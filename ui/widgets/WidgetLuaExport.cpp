/*
 * Binds the interactive widgets to Lua, mostly as thin lambdas that forward to the component.
 * Install hands Register to the Lua host; Register then fills one state, starting with the button
 * family and the tab widgets and going on to the slots, bars, timeline and effect helpers.
 * Properties come in two kinds: some read and write a public field directly, others go through the
 * component's getter and setter, and that choice decides whether any component code runs on
 * assignment. Callbacks and their extra arguments are taken by value and moved into the component.
 */
#include "ui/widgets/WidgetLuaExport.h"

#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaPointerEvent.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/GfxAssetLoader.h"
#include "ui/widgets/GfxUICanvasHelper.h"
#include "ui/widgets/HpBarSplit.h"
#include "ui/widgets/LuaHelperWidgets.h"
#include "ui/widgets/QF_ButtonUtil.h"
#include "ui/widgets/QF_LuaButton.h"
#include "ui/widgets/QF_LuaEventTrigger.h"
#include "ui/widgets/QF_UIEventTriggerExtension.h"
#include "ui/widgets/RT_SwitchTroops_TroopSlot.h"
#include "ui/widgets/RT_Troops3D_HeroSlot.h"
#include "ui/widgets/TabWidgetTypes.h"
#include "ui/widgets/TutorialTarget.h"
#include "ui/widgets/UIBtnScaleEffect.h"
#include "ui/widgets/UITimeLine.h"

namespace hm {
namespace {

// Binds the classes that deal with clicks, presses and pointer events, together with the enums
// their properties use. It lives in an unnamed namespace, so it does not clash with the function
// of the same name in WidgetTypes.cpp, which registers prefab fields instead.
void RegisterButtonFamily(pf::LuaState& state) {
  using Util = QF_ButtonUtil;
  using Status = Util::ButtonStatus;
  // Assigning m_eDefautStatus just stores the field, whereas SetButtonStatus and Available run
  // component code. RegisterClick passes on the unpacked list of extra arguments and returns the
  // component's result; RegisterLuaClick passes the LuaVarArgs whole and returns nothing.
  // ButtonEffect is upcast so that scripts receive it through the pf::Component binding.
  pf::LuaClass<Util, pf::Component>(state, "QF_ButtonUtil")
      .Property("m_eDefautStatus", [](Util* u) { return u->m_eDefautStatus; },
                [](Util* u, Status s) { u->m_eDefautStatus = s; })
      .Method("SetButtonStatus", [](Util* u, Status s) { u->SetButtonStatus(s); })
      .Property("Available", [](Util* u) { return u->Available(); }, [](Util* u, bool v) { u->SetAvailable(v); })
      .Method("SetBtnEnable", [](Util* u, bool v) { u->SetBtnEnable(v); })
      .Method("RegisterClick",
              [](Util* u, Util::ClickCallback cb, pf::LuaVarArgs a) { return u->RegisterClick(std::move(cb), std::move(a.values)); })
      .Method("RegisterLuaClick",
              [](Util* u, pf::LuaFunction fn, pf::LuaVarArgs a) { u->RegisterLuaClick(std::move(fn), std::move(a)); })
      .Method("UnregisterLuaClick", [](Util* u) { u->UnregisterLuaClick(); })
      .Property("Button", [](Util* u) { return u->Button(); })
      .Property("ButtonEffect", [](Util* u) { return static_cast<pf::Component*>(u->ButtonEffect()); });
  // A status added to the C++ enum has to be added here for scripts and in the name list for
  // m_eDefautStatus in WidgetTypes.cpp for prefabs.
  pf::LuaEnum(state, "QF_ButtonUtil.ButtonStatus")
      .Value("ST_NONE", Status::ST_NONE)
      .Value("ST_ENABLE", Status::ST_ENABLE)
      .Value("ST_ON_PRESS", Status::ST_ON_PRESS)
      .Value("ST_DISABLE", Status::ST_DISABLE);

  using Btn = QF_LuaButton;
  using SoundType = UISoundHelper::ClickSoundType;
  // Derives from pf::Button, so the base binding's members remain usable on the object. The m_
  // properties write their fields directly; SoundAssetPath and ScaleNode go through setters. The
  // scale settings that prefabs can give, such as m_bClickScale, pointerScale and the two
  // durations, are not exposed to scripts here.
  pf::LuaClass<Btn, pf::Button>(state, "QF_LuaButton")
      .Property("m_bRestrictContinuousClick", [](Btn* b) { return b->m_bRestrictContinuousClick; },
                [](Btn* b, bool v) { b->m_bRestrictContinuousClick = v; })
      .Property("m_fClickInterval", [](Btn* b) { return b->m_fClickInterval; },
                [](Btn* b, float v) { b->m_fClickInterval = v; })
      .Property("m_fLongPressTimeInterval", [](Btn* b) { return b->m_fLongPressTimeInterval; },
                [](Btn* b, float v) { b->m_fLongPressTimeInterval = v; })
      .Property("m_bClickSound", [](Btn* b) { return b->m_bClickSound; }, [](Btn* b, bool v) { b->m_bClickSound = v; })
      .Property("m_eClickSoundType", [](Btn* b) { return b->m_eClickSoundType; },
                [](Btn* b, SoundType v) { b->m_eClickSoundType = v; })
      .Property("SoundAssetPath", [](Btn* b) { return b->SoundAssetPath(); },
                [](Btn* b, const std::string& v) { b->SetSoundAssetPath(v); })
      .Property("ScaleNode", [](Btn* b) { return b->ScaleNode(); }, [](Btn* b, pf::RectTransform* v) { b->SetScaleNode(v); })
      .Method("RegisterLuaClick",
              [](Btn* b, pf::LuaFunction fn, pf::LuaVarArgs a) { b->RegisterLuaClick(std::move(fn), std::move(a)); })
      .Method("UnregisterLuaClick", [](Btn* b) { b->UnregisterLuaClick(); })
      .Method("RegisterLuaLongPress",
              [](Btn* b, pf::LuaFunction fn, float interval, bool repeat, float repeatInterval, pf::LuaVarArgs a) {
                // The callback's own arguments follow the timing values. RegisterLuaLongPress(fn,
                // 0.5, true, 0.1, "a") passes an interval of 0.5, repeat on, a repeat interval of
                // 0.1 and "a" as the extra argument.
                b->RegisterLuaLongPress(std::move(fn), interval, repeat, repeatInterval, std::move(a));
              })
      .Method("UnregisterLuaLongPress", [](Btn* b) { b->UnregisterLuaLongPress(); })
      .Method("RegisterPointerDown",
              [](Btn* b, pf::LuaFunction fn, pf::LuaVarArgs a) { b->RegisterPointerDown(std::move(fn), std::move(a)); });
  // Lists the same names in the same order as clickSoundTypes in WidgetTypes.cpp, MAX_COUNT
  // included. A new sound type belongs in both places, or it can be set from just one of Lua and
  // prefabs.
  pf::LuaEnum(state, "UISoundHelper.ClickSoundType")
      .Value("CST_COMMON_OVERVIEW", SoundType::CST_COMMON_OVERVIEW)
      .Value("CST_COMMON_BRANCH", SoundType::CST_COMMON_BRANCH)
      .Value("CST_COMMON_EXPAND", SoundType::CST_COMMON_EXPAND)
      .Value("CST_COMMON_CLICK", SoundType::CST_COMMON_CLICK)
      .Value("CST_COMMON_CHECK", SoundType::CST_COMMON_CHECK)
      .Value("CST_WORLD_MAP", SoundType::CST_WORLD_MAP)
      .Value("MAX_COUNT", SoundType::MAX_COUNT);

  using Trigger = QF_LuaEventTrigger;
  using Pointer = Trigger::PointerCallback;
  using Press = Trigger::PressCallback;
  // The eight pointer and drag registrations take a PointerCallback, while click and long press
  // take a PressCallback. Each registration has an Unregister counterpart that takes no argument,
  // so a script removes by event and not by function. RegisterLongPress gets its interval per
  // call, beside the m_fLongPressTimeInterval property.
  pf::LuaClass<Trigger, pf::Component>(state, "QF_LuaEventTrigger")
      .Property("m_fLongPressTimeInterval", [](Trigger* t) { return t->m_fLongPressTimeInterval; },
                [](Trigger* t, float v) { t->m_fLongPressTimeInterval = v; })
      .Method("RegisterOnPointerDown", [](Trigger* t, Pointer cb) { t->RegisterOnPointerDown(std::move(cb)); })
      .Method("RegisterOnPointerMove", [](Trigger* t, Pointer cb) { t->RegisterOnPointerMove(std::move(cb)); })
      .Method("RegisterOnPointerUp", [](Trigger* t, Pointer cb) { t->RegisterOnPointerUp(std::move(cb)); })
      .Method("RegisterOnPointerExit", [](Trigger* t, Pointer cb) { t->RegisterOnPointerExit(std::move(cb)); })
      .Method("RegisterOnBeginDrag", [](Trigger* t, Pointer cb) { t->RegisterOnBeginDrag(std::move(cb)); })
      .Method("RegisterOnDrag", [](Trigger* t, Pointer cb) { t->RegisterOnDrag(std::move(cb)); })
      .Method("RegisterOnEndDrag", [](Trigger* t, Pointer cb) { t->RegisterOnEndDrag(std::move(cb)); })
      .Method("RegisterOnDrop", [](Trigger* t, Pointer cb) { t->RegisterOnDrop(std::move(cb)); })
      .Method("RegisterClick", [](Trigger* t, Press cb) { t->RegisterClick(std::move(cb)); })
      .Method("RegisterLongPress", [](Trigger* t, Press cb, float interval) { t->RegisterLongPress(std::move(cb), interval); })
      .Method("UnregisterOnPointerDown", [](Trigger* t) { t->UnregisterOnPointerDown(); })
      .Method("UnregisterOnPointerMove", [](Trigger* t) { t->UnregisterOnPointerMove(); })
      .Method("UnregisterOnPointerUp", [](Trigger* t) { t->UnregisterOnPointerUp(); })
      .Method("UnregisterOnPointerExit", [](Trigger* t) { t->UnregisterOnPointerExit(); })
      .Method("UnregisterOnBeginDrag", [](Trigger* t) { t->UnregisterOnBeginDrag(); })
      .Method("UnregisterOnDrag", [](Trigger* t) { t->UnregisterOnDrag(); })
      .Method("UnregisterOnEndDrag", [](Trigger* t) { t->UnregisterOnEndDrag(); })
      .Method("UnregisterOnDrop", [](Trigger* t) { t->UnregisterOnDrop(); })
      .Method("UnregisterClick", [](Trigger* t) { t->UnregisterClick(); })
      .Method("UnregisterLongPress", [](Trigger* t) { t->UnregisterLongPress(); })
      .Method("UnregisterAll", [](Trigger* t) { t->UnregisterAll(); });

  using Ext = QF_UIEventTriggerExtension;
  // One method serves all events of this component: the string key selects the event at call time,
  // so a misspelt key is not caught by the binding.
  pf::LuaClass<Ext, pf::Component>(state, "QF_UIEventTriggerExtension")
      .Method("RegistCallbackLua", [](Ext* e, const std::string& key, pf::LuaFunction fn, pf::LuaVarArgs a) {
        e->RegistCallbackLua(key, std::move(fn), std::move(a));
      });

  using Target = TutorialTarget;
  // Find is bound with Function and is called on the class without an instance; the rest need a
  // target object. KeyName is the one writable property, and its setter goes through SetKeyName,
  // not straight to the field that prefabs fill.
  pf::LuaClass<Target, pf::Component>(state, "TutorialTarget")
      .Function("Find", [](const std::string& key) { return Target::Find(key); })
      .Property("KeyName", [](Target* t) { return t->KeyName(); }, [](Target* t, const std::string& v) { t->SetKeyName(v); })
      .Property("TargetType", [](Target* t) { return t->TargetType(); })
      .Property("LuaTypeOf", [](Target* t) { return t->LuaTypeOf(); })
      .Property("RectTran", [](Target* t) { return t->RectTran(); });
}

}  // namespace

// Runs once for each Lua state it is given and keeps nothing between runs, so every class has to
// be bound again for a new state.
void WidgetLuaExport::Register(pf::LuaState& state) {
  RegisterButtonFamily(state);
  // The tab widgets' classes join through this call, whereas the value widgets add an exporter of
  // their own in ValueWidgetTypes::Register.
  TabWidgetTypes::RegisterLua(state);

  using Callback = Draggable::PointerCallback;
  // The strings are the names scripts call, spelled exactly like this; changing one here leaves
  // existing script calls without a target. There is no way to remove a single callback from a
  // script, as ClearAllPointEvent is the one removal bound here.
  pf::LuaClass<Draggable, pf::Component>(state, "Draggable")
      .Method("RgisetPointerDown", [](Draggable* d, Callback fn) { d->RgisetPointerDown(std::move(fn)); })
      .Method("RgisetPointerMove", [](Draggable* d, Callback fn) { d->RgisetPointerMove(std::move(fn)); })
      .Method("RgisetPointerUp", [](Draggable* d, Callback fn) { d->RgisetPointerUp(std::move(fn)); })
      .Method("RgisetPointerClick", [](Draggable* d, Callback fn) { d->RgisetPointerClick(std::move(fn)); })
      .Method("ClearAllPointEvent", [](Draggable* d) { d->ClearAllPointEvent(); });

  using Troop = RT_SwitchTroops_TroopSlot;
  // Both indexes go through accessors, so a script assignment takes the same path as a C++ caller.
  // Prefabs can give starting values through m_iTroopIndex and m_iHeroSlotIndex.
  pf::LuaClass<Troop, pf::Component>(state, "RT_SwitchTroops_TroopSlot")
      .Property("TroopIndex", [](Troop* s) { return s->TroopIndex(); }, [](Troop* s, int v) { s->SetTroopIndex(v); })
      .Property(
          "HeroSlotIndex", [](Troop* s) { return s->HeroSlotIndex(); }, [](Troop* s, int v) { s->SetHeroSlotIndex(v); });

  using Hero = RT_Troops3D_HeroSlot;
  pf::LuaClass<Hero, pf::Component>(state, "RT_Troops3D_HeroSlot")
      .Property("SlotIndex", [](Hero* s) { return s->SlotIndex(); }, [](Hero* s, int v) { s->SetSlotIndex(v); });

  // Scripts pass a pf::Color and the binding converts it to the Color32 that SetColor takes, the
  // same conversion ReadColor32 applies to the prefab field. Init takes whole hit points, while
  // SetMask takes a float.
  pf::LuaClass<HpBarSplit, pf::Component>(state, "HpBarSplit")
      .Method("Init", [](HpBarSplit* b, int hp) { b->Init(hp); })
      .Method("SetColor", [](HpBarSplit* b, pf::Color c) { b->SetColor(pf::Color32(c)); })
      .Method("SetMask", [](HpBarSplit* b, float v) { b->SetMask(v); });

  // Play and RebindAsset take a timeline name from the prefab's playables list. PlayAnimator takes
  // the node name first and the animation name second; both are strings, so swapped arguments
  // still pass the binding.
  pf::LuaClass<UITimeLine, pf::Component>(state, "UITimeLine")
      .Method("Play", [](UITimeLine* t, const std::string& name) { t->Play(name); })
      .Method("RebindAsset", [](UITimeLine* t, const std::string& name) { t->RebindAsset(name); })
      .Method("PlayAnimator",
              [](UITimeLine* t, const std::string& go, const std::string& anim) { t->PlayAnimator(go, anim); });

  using GAL = GfxAssetLoader;
  // Assigning assetPath or orderInLayer stores the value and runs no component code. SetEffPath
  // and RefreshEffOrder are the calls that do, so a script changing the order of a live effect
  // should follow the assignment with RefreshEffOrder. _effId and parentCanvas can be read but not
  // assigned.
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
  // sortingOrder and canRay are plain field writes. The four canvas and raycaster properties have
  // no setter and give scripts whatever the component's references hold at the time of the read.
  pf::LuaClass<GCH, pf::Component>(state, "GfxUICanvasHelper")
      .Property("sortingOrder", [](GCH* h) { return h->sortingOrder; }, [](GCH* h, int v) { h->sortingOrder = v; })
      .Property("canRay", [](GCH* h) { return h->canRay; }, [](GCH* h, bool v) { h->canRay = v; })
      .Property("canvas", [](GCH* h) { return h->canvas.Get(); })
      .Property("gr", [](GCH* h) { return h->gr.Get(); })
      .Property("parentCanvas", [](GCH* h) { return h->parentCanvas.Get(); })
      .Property("parentGr", [](GCH* h) { return h->parentGr.Get(); });

  // There is no instance type behind this table, hence void and just static functions. Each takes
  // a 2D point and returns the result of the LuaHelperWidgets test of the same name.
  pf::LuaClass<void>(state, "LuaHelper")
      .Function("IsPointerOver_Troops3D_HeroSlot",
                [](pf::Vec2 p) { return LuaHelperWidgets::IsPointerOver_Troops3D_HeroSlot(p); })
      .Function("IsPointerOver_SwitchTroops_TroopSlot",
                [](pf::Vec2 p) { return LuaHelperWidgets::IsPointerOver_SwitchTroops_TroopSlot(p); });
}

// Passes the function itself, so nothing is bound at this point; the binding happens when the host
// runs its exporters on a state.
void WidgetLuaExport::Install() { LuaHost::AddExporter(&WidgetLuaExport::Register); }

}  // namespace hm
