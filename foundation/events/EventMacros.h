#pragma once
// The shape of a game event class, generated from one table line.
//
//   HM_EVENT(Class, Routes, Fields...)
//
// Each field is (F, Type, Name, Default): a payload value with the read-only getter Name(),
// passed to Create in table order; (R, Type, Name, Default): the same, where Name is one of the
// base's routing getters (EntityID, Guid, TiledID) and the payload overrides it; (S, Type, Name,
// Default): a payload value whose getter shares a routing getter's name without overriding it
// (read through the base, the routing getter still reports 0); or (I, Type, Name, Default): a
// Create argument that is accepted and not kept. Routes adds
// overrides from other fields (HM_ROUTE_GUID(member)) or is HM_NO_ROUTE.
//
// Every class: static EventId (a run-time class id), Id(), static Create(...) taking an instance
// from the reference pool, and Clear(), which puts every field back to its default.
#include <type_traits>
#include <utility>

#include "foundation/events/GameEventArgs.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

// Scalars are returned by value (so a routing getter keeps the base's signature), the rest by
// const reference.
template <class T>
using EventGetterType = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

}  // namespace hm

#define HM_EV_CAT_(a, b) a##b
#define HM_EV_CAT(a, b) HM_EV_CAT_(a, b)

#define HM_EV_NARGS(...) HM_EV_NARGS_(__VA_ARGS__, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define HM_EV_NARGS_(a1, a2, a3, a4, a5, a6, a7, a8, n, ...) n

#define HM_EV_COMMA() ,
#define HM_EV_NOSEP()

#define HM_EV_FE_1(m, s, a) m(a)
#define HM_EV_FE_2(m, s, a, ...) m(a) s() HM_EV_FE_1(m, s, __VA_ARGS__)
#define HM_EV_FE_3(m, s, a, ...) m(a) s() HM_EV_FE_2(m, s, __VA_ARGS__)
#define HM_EV_FE_4(m, s, a, ...) m(a) s() HM_EV_FE_3(m, s, __VA_ARGS__)
#define HM_EV_FE_5(m, s, a, ...) m(a) s() HM_EV_FE_4(m, s, __VA_ARGS__)
#define HM_EV_FE_6(m, s, a, ...) m(a) s() HM_EV_FE_5(m, s, __VA_ARGS__)
#define HM_EV_FE_7(m, s, a, ...) m(a) s() HM_EV_FE_6(m, s, __VA_ARGS__)
#define HM_EV_FE_8(m, s, a, ...) m(a) s() HM_EV_FE_7(m, s, __VA_ARGS__)
#define HM_EV_FOR_EACH(m, s, ...) \
  __VA_OPT__(HM_EV_CAT(HM_EV_FE_, HM_EV_NARGS(__VA_ARGS__))(m, s, __VA_ARGS__))

// Per-field operations, dispatched on the field's tag.
#define HM_EV_PARAM(f) HM_EV_PARAM_ f
#define HM_EV_PARAM_(tag, T, N, D) T N
#define HM_EV_ASSIGN(f) HM_EV_ASSIGN_ f
#define HM_EV_ASSIGN_(tag, T, N, D) HM_EV_CAT(HM_EV_ASSIGN_, tag)(T, N)
#define HM_EV_ASSIGN_F(T, N) e->m_##N = std::move(N);
#define HM_EV_ASSIGN_R(T, N) e->m_##N = std::move(N);
#define HM_EV_ASSIGN_S(T, N) e->m_##N = std::move(N);
#define HM_EV_ASSIGN_I(T, N) (void)N;
#define HM_EV_RESET(f) HM_EV_RESET_ f
#define HM_EV_RESET_(tag, T, N, D) HM_EV_CAT(HM_EV_RESET_, tag)(T, N, D)
#define HM_EV_RESET_F(T, N, D) m_##N = D;
#define HM_EV_RESET_R(T, N, D) m_##N = D;
#define HM_EV_RESET_S(T, N, D) m_##N = D;
#define HM_EV_RESET_I(T, N, D)
#define HM_EV_GETTER(f) HM_EV_GETTER_ f
#define HM_EV_GETTER_(tag, T, N, D) HM_EV_CAT(HM_EV_GETTER_, tag)(T, N)
#define HM_EV_GETTER_F(T, N) \
  ::hm::EventGetterType<T> N() const { return m_##N; }
#define HM_EV_GETTER_R(T, N) \
  T N() const override { return m_##N; }
// A member template never overrides: it hides the base's virtual getter of the same name.
#define HM_EV_GETTER_S(T, N)   \
  template <class = void>      \
  ::hm::EventGetterType<T> N() const { return m_##N; }
#define HM_EV_GETTER_I(T, N)
#define HM_EV_MEMBER(f) HM_EV_MEMBER_ f
#define HM_EV_MEMBER_(tag, T, N, D) HM_EV_CAT(HM_EV_MEMBER_, tag)(T, N, D)
#define HM_EV_MEMBER_F(T, N, D) T m_##N = D;
#define HM_EV_MEMBER_R(T, N, D) T m_##N = D;
#define HM_EV_MEMBER_S(T, N, D) T m_##N = D;
#define HM_EV_MEMBER_I(T, N, D)

#define HM_NO_ROUTE
#define HM_ROUTE_GUID(member) \
  int64_t Guid() const override { return member; }

#define HM_EVENT(Name, Routes, ...)                                                   \
  class Name final : public ::hm::GameEventArgs {                                     \
   public:                                                                            \
    static inline const int EventId = ::pf::EventClassId<Name>();                     \
    int Id() const override { return EventId; }                                       \
    static Name* Create(HM_EV_FOR_EACH(HM_EV_PARAM, HM_EV_COMMA, __VA_ARGS__)) {       \
      Name* e = ::pf::ReferencePool::Acquire<Name>();                                 \
      HM_EV_FOR_EACH(HM_EV_ASSIGN, HM_EV_NOSEP, __VA_ARGS__)                          \
      return e;                                                                       \
    }                                                                                 \
    void Clear() override {                                                           \
      ClearRouting();                                                                 \
      HM_EV_FOR_EACH(HM_EV_RESET, HM_EV_NOSEP, __VA_ARGS__)                           \
    }                                                                                 \
    HM_EV_FOR_EACH(HM_EV_GETTER, HM_EV_NOSEP, __VA_ARGS__)                            \
    Routes                                                                            \
                                                                                      \
   private:                                                                           \
    HM_EV_FOR_EACH(HM_EV_MEMBER, HM_EV_NOSEP, __VA_ARGS__)                            \
  };
