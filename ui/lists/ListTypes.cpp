/*
 * Describes the serialized fields of the recycling lists and item pools to the component loader,
 * under the names used in prefab data. Both list directions share one template, so their field
 * sets stay the same, and the pools have custom readers where a value is limited or nested.
 * ListTypes::Register runs it all once and then installs the Lua export.
 */
#include "ui/lists/ListTypes.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/assets/ComponentFields.h"
#include "ui/lists/ListLuaExport.h"
#include "ui/lists/RecycleHorizontalScrollRect.h"
#include "ui/lists/RecycleScrollRectItemPool.h"
#include "ui/lists/RecycleVerticalScrollRect.h"

namespace hm {
namespace {

// A member of the base as a member of the registered type.
template <class T, class V>
V T::*Of(V RecycleScrollRectBase::*member) {
  // &B::totalCount has the type of a pointer to a member of the base, even when it is written for
  // a derived class. A pointer to a base member converts implicitly to one of a derived class, and
  // the return type asks for that conversion.
  return member;
}

// A field added here appears in both list types. The field strings are the keys of stored data, so
// renaming one cuts it off from existing prefabs.
template <class T>
void RegisterList(const char* name) {
  using B = RecycleScrollRectBase;
  pf::ComponentFields::Register<T>(name)
      .Field("totalCount", Of<T>(&B::totalCount))
      .Field("reverseDirection", Of<T>(&B::reverseDirection))
      .Field("m_Content", Of<T>(&B::m_Content))
      .Field("m_Horizontal", Of<T>(&B::m_Horizontal))
      .Field("m_Vertical", Of<T>(&B::m_Vertical))
      .Field("m_MovementType", Of<T>(&B::m_MovementType), pf::EnumNames({"Unrestricted", "Elastic", "Clamped"}))
      .Field("m_Elasticity", Of<T>(&B::m_Elasticity))
      .Field("m_Inertia", Of<T>(&B::m_Inertia))
      .Field("m_DecelerationRate", Of<T>(&B::m_DecelerationRate))
      .Field("m_ScrollSensitivity", Of<T>(&B::m_ScrollSensitivity))
      .Field("m_Viewport", Of<T>(&B::m_Viewport))
      .Field("m_HorizontalScrollbar", Of<T>(&B::m_HorizontalScrollbar))
      .Field("m_VerticalScrollbar", Of<T>(&B::m_VerticalScrollbar))
      .Field("m_HorizontalScrollbarVisibility", Of<T>(&B::m_HorizontalScrollbarVisibility),
             pf::EnumNames({"Permanent", "AutoHide", "AutoHideAndExpandViewport"}))
      .Field("m_VerticalScrollbarVisibility", Of<T>(&B::m_VerticalScrollbarVisibility),
             pf::EnumNames({"Permanent", "AutoHide", "AutoHideAndExpandViewport"}))
      .Field("m_HorizontalScrollbarSpacing", Of<T>(&B::m_HorizontalScrollbarSpacing))
      .Field("m_VerticalScrollbarSpacing", Of<T>(&B::m_VerticalScrollbarSpacing));
}

void RegisterPools() {
  using P = RecycleScrollRectItemPool;
  pf::ComponentFields::Register<P>("RecycleScrollRectItemPool")
      .Field("m_bInitOnAwake", &P::m_bInitOnAwake)
      .Field("m_kPoolNode", &P::m_kPoolNode)
      .Field("m_kAssetPath", &P::m_kAssetPath)
      .Field("m_iPriority", &P::m_iPriority,
             [](int& out, const pf::ComponentFields::Json& v) {
               int p = 0;
               // Reads into a local, so a value of the wrong type leaves out as it was.
               if (!pf::ComponentFields::Read(v, p)) return false;
               // Out of range priorities are moved to the nearest limit and not refused: 12
               // becomes 9 and -3 becomes 0.
               out = std::clamp(p, 0, 9);
               return true;
             })
      .Field("m_iCapacity", &P::m_iCapacity)
      .Field("m_bAsyncLoad", &P::m_bAsyncLoad);
  using M = RecycleScrollRectMultipleItemPool;
  // The base pool is registered just above, so its name is already known when Inherit refers to
  // it.
  pf::ComponentFields::Register<M>("RecycleScrollRectMultipleItemPool")
      .Inherit("RecycleScrollRectItemPool")
      .Field("m_kAssetPathList", &M::m_kAssetPathList,
             [](std::vector<M::PoolConfig>& out, const pf::ComponentFields::Json& v) {
               if (!v.is_array()) return false;
               // The entries are collected apart and moved into out at the end, so an error in a
               // later entry does not leave a half-read list behind.
               std::vector<M::PoolConfig> list;
               for (const auto& o : v) {
                 if (!o.is_object()) return false;
                 M::PoolConfig c;
                 // A missing key is fine and keeps the default of PoolConfig; a key with a value
                 // of the wrong type fails the whole list.
                 if (auto p = o.find("m_kAssetPath"); p != o.end() && !pf::ComponentFields::Read(*p, c.m_kAssetPath))
                   return false;
                 if (auto n = o.find("m_iCapacity"); n != o.end() && !pf::ComponentFields::Read(*n, c.m_iCapacity))
                   return false;
                 list.push_back(std::move(c));
               }
               out = std::move(list);
               return true;
             });
}

}  // namespace

void RecycleVerticalScrollRect::RegisterType() { RegisterList<RecycleVerticalScrollRect>("RecycleVerticalScrollRect"); }

void RecycleHorizontalScrollRect::RegisterType() {
  RegisterList<RecycleHorizontalScrollRect>("RecycleHorizontalScrollRect");
}

void ListTypes::Register() {
  // call_once makes further calls do nothing, and a thread that arrives during the first call
  // waits until it has finished.
  static std::once_flag once;
  std::call_once(once, [] {
    RecycleVerticalScrollRect::RegisterType();
    RecycleHorizontalScrollRect::RegisterType();
    RegisterPools();
    ListLuaExport::Install();
  });
}

}  // namespace hm
