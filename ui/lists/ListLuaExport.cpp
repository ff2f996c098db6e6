/*
 * Binds the recycling lists and their item pools to Lua. Register describes the classes from the
 * base down, since each derived entry names its parent as a template argument, and Install hands
 * Register to LuaHost so that it can be run on a Lua state. Plain members go through the Get and
 * Set helpers; members whose change needs more work go through the component's own setter. Enums
 * cross as integers and are range checked on the way in.
 */
#include "ui/lists/ListLuaExport.h"

#include "platform/core/Node.h"
#include "platform/lua/LuaClass.h"
#include "ui/lists/RecycleHorizontalScrollRect.h"
#include "ui/lists/RecycleScrollRectItemPool.h"
#include "ui/lists/RecycleVerticalScrollRect.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaUIEvent.h"

namespace hm {
namespace {

// A public member as a read-write property.
template <class V>
auto Get(V RecycleScrollRectBase::*m) {
  // The lambda keeps the member pointer, not an object, so one getter serves every list. Its
  // return type is deduced without a reference, so Lua is given a copy of the member.
  return [m](RecycleScrollRectBase* o) { return o->*m; };
}
template <class V>
auto Set(V RecycleScrollRectBase::*m) {
  // Writes the member directly and runs no other code of the list. It suits members that have no
  // cached state to reset; a member that needs a rebuild after a change has to be bound to its
  // setter instead.
  return [m](RecycleScrollRectBase* o, V v) { o->*m = std::move(v); };
}

}  // namespace

// The item pool is bound twice on RecycleScrollRect, as item source and as data source, and Lua
// sets the two one by one. Their getters use dynamic_cast from the source interface, so a source
// that is not a RecycleScrollRectItemPool reads as null in Lua.
void ListLuaExport::Register(pf::LuaState& state) {
  using B = RecycleScrollRectBase;
  // A lambda cannot pass on the default arguments of the method it wraps, so RefillCells,
  // RefillCellsFromEnd and RefreshCells are bound once for each argument count. The viewport goes
  // through SetViewport, which drops the cached view rect and marks the list dirty, while content
  // is assigned straight to m_Content.
  pf::LuaClass<B, pf::Component>(state, "RecycleScrollRectBase")
      .Property("totalCount", Get(&B::totalCount), Set(&B::totalCount))
      .Method("RefillCells", [](B* l) { l->RefillCells(); })
      .Method("RefillCells", [](B* l, int startItem) { l->RefillCells(startItem); })
      .Method("RefillCells", [](B* l, int startItem, float offset) { l->RefillCells(startItem, offset); })
      .Method("RefillCellsFromEnd", [](B* l) { l->RefillCellsFromEnd(); })
      .Method("RefillCellsFromEnd", [](B* l, int endItem) { l->RefillCellsFromEnd(endItem); })
      .Method("RefillCellsFromEnd", [](B* l, int endItem, bool alignStart) { l->RefillCellsFromEnd(endItem, alignStart); })
      .Method("RefreshCells", [](B* l) { l->RefreshCells(); })
      .Method("RefreshCells", [](B* l, bool force) { l->RefreshCells(force); })
      .Method("RefreshCellsKeepPos", [](B* l, int count, bool keepPos) { l->RefreshCellsKeepPos(count, keepPos); })
      .Method("ClearCells", [](B* l) { l->ClearCells(); })
      .Method("ScrollToCell", [](B* l, int index, float speed) { l->ScrollToCell(index, speed); })
      .Method("ScrollToCellWithinTime", [](B* l, int index, float time) { l->ScrollToCellWithinTime(index, time); })
      .Method("StopMovement", [](B* l) { l->StopMovement(); })
      .Property("content", [](B* l) { return l->content(); }, [](B* l, pf::RectTransform* c) { l->m_Content = c; })
      .Property("viewport", [](B* l) { return l->viewport(); }, [](B* l, pf::RectTransform* v) { l->SetViewport(v); })
      .Property("viewRect", [](B* l) { return l->viewRect(); })
      .Property("contentSpacing", [](B* l) { return l->contentSpacing(); })
      .Property("contentConstraintCount", [](B* l) { return l->contentConstraintCount(); })
      .Property("StartLine", [](B* l) { return l->StartLine(); })
      .Property("CurrentLines", [](B* l) { return l->CurrentLines(); })
      .Property("TotalLines", [](B* l) { return l->TotalLines(); })
      .Property("horizontal", Get(&B::m_Horizontal), Set(&B::m_Horizontal))
      .Property("vertical", Get(&B::m_Vertical), Set(&B::m_Vertical))
      .Property("movementType", [](B* l) { return static_cast<int>(l->m_MovementType); },
                [](B* l, int v) {
                  // A number outside 0 to 2 is ignored without an error: after writing 3 the
                  // property still reads its former value. The check keeps the cast from making an
                  // enum value that has no name.
                  if (v >= 0 && v <= 2) l->m_MovementType = static_cast<B::MovementType>(v);
                })
      .Property("elasticity", Get(&B::m_Elasticity), Set(&B::m_Elasticity))
      .Property("inertia", Get(&B::m_Inertia), Set(&B::m_Inertia))
      .Property("decelerationRate", Get(&B::m_DecelerationRate), Set(&B::m_DecelerationRate))
      .Property("scrollSensitivity", Get(&B::m_ScrollSensitivity), Set(&B::m_ScrollSensitivity))
      .Property("velocity", [](B* l) { return l->velocity(); }, [](B* l, pf::Vec2 v) { l->SetVelocity(v); })
      .Property("horizontalScrollbar", [](B* l) { return l->m_HorizontalScrollbar.Get(); },
                [](B* l, pf::Scrollbar* s) { l->SetHorizontalScrollbar(s); })
      .Property("verticalScrollbar", [](B* l) { return l->m_VerticalScrollbar.Get(); },
                [](B* l, pf::Scrollbar* s) { l->SetVerticalScrollbar(s); })
      .Property("horizontalScrollbarVisibility", [](B* l) { return static_cast<int>(l->m_HorizontalScrollbarVisibility); },
                [](B* l, int v) {
                  // Same range rule as movementType, but the value goes through the setter rather
                  // than into the member.
                  if (v >= 0 && v <= 2) l->SetHorizontalScrollbarVisibility(static_cast<B::ScrollbarVisibility>(v));
                })
      .Property("verticalScrollbarVisibility", [](B* l) { return static_cast<int>(l->m_VerticalScrollbarVisibility); },
                [](B* l, int v) {
                  if (v >= 0 && v <= 2) l->SetVerticalScrollbarVisibility(static_cast<B::ScrollbarVisibility>(v));
                })
      .Property("horizontalScrollbarSpacing", Get(&B::m_HorizontalScrollbarSpacing),
                [](B* l, float v) { l->SetHorizontalScrollbarSpacing(v); })
      .Property("verticalScrollbarSpacing", Get(&B::m_VerticalScrollbarSpacing),
                [](B* l, float v) { l->SetVerticalScrollbarSpacing(v); })
      .Property("onValueChanged", [](B* l) { return LuaUIEvent<pf::Vec2>::Of(l, &B::m_OnValueChanged); })
      .Property("normalizedPosition", [](B* l) { return l->normalizedPosition(); },
                [](B* l, pf::Vec2 v) { l->SetNormalizedPosition(v); })
      .Property("horizontalNormalizedPosition", [](B* l) { return l->horizontalNormalizedPosition(); },
                [](B* l, float v) { l->SetHorizontalNormalizedPosition(v); })
      .Property("verticalNormalizedPosition", [](B* l) { return l->verticalNormalizedPosition(); },
                [](B* l, float v) { l->SetVerticalNormalizedPosition(v); })
      .Method("SetNormalizedPosition", [](B* l, float v, int axis) {
        // The axis comes from a script as a plain integer, so only 0 and 1 are let through;
        // another value leaves the list where it is.
        if (axis == 0 || axis == 1) l->SetNormalizedPosition(v, axis);
      });
  // The owner sets an item pool as the sources at run time.
  pf::LuaClass<RecycleScrollRect, B>(state, "RecycleScrollRect")
      .Property("m_kItemSource", [](RecycleScrollRect* l) { return dynamic_cast<RecycleScrollRectItemPool*>(l->m_kItemSource.Get()); },
                [](RecycleScrollRect* l, RecycleScrollRectItemPool* p) { l->m_kItemSource = p; })
      .Property("m_kDataSource", [](RecycleScrollRect* l) { return dynamic_cast<RecycleScrollRectItemPool*>(l->m_kDataSource.Get()); },
                [](RecycleScrollRect* l, RecycleScrollRectItemPool* p) { l->m_kDataSource = p; });
  // The two directions add no members of their own. They are registered so that a component of the
  // concrete type has a class in Lua, with everything inherited from RecycleScrollRect.
  pf::LuaClass<RecycleVerticalScrollRect, RecycleScrollRect>(state, "RecycleVerticalScrollRect");
  pf::LuaClass<RecycleHorizontalScrollRect, RecycleScrollRect>(state, "RecycleHorizontalScrollRect");

  using P = RecycleScrollRectItemPool;
  using F = pf::LuaFunction;
  // Pool settings go through setters, not member pointers, so the pool sees each change. IsInit
  // has no setter and is read-only for scripts. InitPool without an argument and InitPool with a
  // priority are separate overloads, as with the refill methods above.
  pf::LuaClass<P, pf::Component>(state, "RecycleScrollRectItemPool")
      .Property("AssetPath", [](P* p) { return p->AssetPath(); }, [](P* p, std::string v) { p->SetAssetPath(std::move(v)); })
      .Property("Priority", [](P* p) { return p->Priority(); }, [](P* p, int v) { p->SetPriority(v); })
      .Property("Capacity", [](P* p) { return p->Capacity(); }, [](P* p, int v) { p->SetCapacity(v); })
      .Property("AsyncLoad", [](P* p) { return p->AsyncLoad(); }, [](P* p, bool v) { p->SetAsyncLoad(v); })
      .Property("IsInit", [](P* p) { return p->IsInit(); })
      .Method("IsTemplatePoolLoaded", [](P* p) { return p->IsTemplatePoolLoaded(); })
      .Method("IsAsyncLoadError", [](P* p) { return p->IsAsyncLoadError(); })
      .Method("ClearPool", [](P* p) { p->ClearPool(); })
      .Method("RefreshPool", [](P* p) { p->RefreshPool(); })
      .Method("InitPool", [](P* p) { p->InitPool(); })
      .Method("InitPool", [](P* p, int priority) { p->InitPool(priority); })
      .Method("RegisterLuaCallback", [](P* p, F init, F unInit) { p->RegisterLuaCallback(std::move(init), std::move(unInit)); })
      .Method("RegisterLuaCallback",
              [](P* p, F init, F unInit, F assign) {
                // The functions arrive by value and are moved on, so the pool takes over the
                // references to the Lua functions. The form with two functions leaves the third to
                // the pool's own default.
                p->RegisterLuaCallback(std::move(init), std::move(unInit), std::move(assign));
              })
      .Method("Alloc", [](P* p, int index) { return p->Alloc(index); })
      .Method("Dealloc", [](P* p, pf::Node* item) { p->Dealloc(item); })
      .Method("InitData", [](P* p, pf::Node* item, int index) { p->InitData(item, index); })
      .Method("UnInitData", [](P* p, pf::Node* item) { p->UnInitData(item); });
  using M = RecycleScrollRectMultipleItemPool;
  // These take the name of one template, next to the forms without arguments inherited from the
  // base pool. IsAsyncLoadError therefore exists in both classes, told apart by its argument.
  pf::LuaClass<M, P>(state, "RecycleScrollRectMultipleItemPool")
      .Method("IsAsyncLoadError", [](M* p, const std::string& name) { return p->IsAsyncLoadError(name); })
      .Method("TemplatePoolLoaded", [](M* p, const std::string& name) { return p->TemplatePoolLoaded(name); });
}

// Only stores the function; nothing is bound by this call itself. Calling it twice would add the
// exporter twice, which ListTypes::Register avoids by calling it inside its once block.
void ListLuaExport::Install() { LuaHost::AddExporter(&ListLuaExport::Register); }

}  // namespace hm
