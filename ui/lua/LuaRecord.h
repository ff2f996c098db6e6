#pragma once
// Lua handles to plain records (types that list their fields with Visit, JSON-key names),
// their text-keyed maps and their vectors. A handle names its value by a path from an owner
// (a live object, or a copy the handle keeps) and follows that path again on every access, so
// it never outlives what it names: once the owner is gone, or a map entry or element on the
// path was removed, the handle reads nil, writes fail with a Lua error and IsNull is true.
//
//   rec.field             numbers, booleans and texts by value; JSON values as plain tables;
//                         records, maps and vectors as handles; an empty optional as nil
//   rec.field = v         numbers, booleans, texts; a table for a record, map or vector field
//                         (mapped strictly by JsonMapper); nil empties an optional field
//   map[key]              the entry (number keys are looked up as their text); map[key] = v
//                         adds or replaces, map[key] = nil removes
//   map.Count, #map, map:ContainsKey(key), pairs(map)      pairs runs in insertion order
//   vec[i] (from 1), #vec, ipairs(vec), vec[i] = v (i up to #vec + 1 for a vector)
//   pairs(rec)            the fields in Visit order
// Two handles are equal when they reach the same value. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <lua5.4/lua.hpp>
#include <nlohmann/json.hpp>

#include "foundation/json/JsonMapper.h"
#include "platform/lua/LuaStack.h"
#include "platform/core/Ref.h"

namespace hm {

// The way from an owner to one value inside it.
class LuaRecordPath {
 public:
  struct Step {
    void* (*resolve)(void* parent, const Step& step) = nullptr;
    size_t offset = 0;
    std::string key;
    int64_t index = 0;
  };
  using Root = std::function<void*()>;

  explicit LuaRecordPath(Root root) : root_(std::move(root)) {}

  // The value, or null when any link of the way is gone.
  void* Resolve() const {
    void* p = root_ ? root_() : nullptr;
    for (const Step& s : steps_) {
      if (p == nullptr) return nullptr;
      p = s.resolve(p, s);
    }
    return p;
  }
  std::shared_ptr<const LuaRecordPath> With(Step step) const {
    auto next = std::make_shared<LuaRecordPath>(*this);
    next->steps_.push_back(std::move(step));
    return next;
  }

 private:
  Root root_;
  std::vector<Step> steps_;
};
using LuaRecordPathPtr = std::shared_ptr<const LuaRecordPath>;

// What a handle can do with the value it reaches (one per native type).
struct LuaRecordKind {
  const char* name;
  // Pushes the member or entry under the key at index 2 (nil when there is none).
  void (*index)(lua_State* L, const LuaRecordPathPtr& path, void* value);
  // Stores the value at 3 under the key at 2; false with a message pushed.
  bool (*newindex)(lua_State* L, const LuaRecordPathPtr& path, void* value);
  lua_Integer (*length)(void* value);
  // Pushes a sequence of the keys pairs() walks.
  void (*keys)(lua_State* L, void* value);
};

namespace luarecord {

using Json = nlohmann::ordered_json;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class F>
constexpr bool IsScalar = std::is_arithmetic_v<F> || std::is_same_v<F, std::string>;
template <class F>
constexpr bool IsJson = std::is_same_v<F, Json> || std::is_same_v<F, nlohmann::json>;

// The handle userdata.
void PushHandle(lua_State* L, LuaRecordPathPtr path, const LuaRecordKind* kind);
// The value of a live handle at index; null for other values and gone handles.
void* HandleValue(lua_State* L, int index, const LuaRecordKind** kind = nullptr);
bool IsHandle(lua_State* L, int index);
void PushJson(lua_State* L, const Json& j);
// The Lua value at index as JSON (tables, texts, numbers, booleans, nil); false with a reason.
bool ToJson(lua_State* L, int index, Json& out, std::string& err);
// Reads the Lua value at index into a scalar; false with a reason when it does not fit.
bool ReadScalar(lua_State* L, int index, bool& out, std::string& err);
bool ReadScalar(lua_State* L, int index, int32_t& out, std::string& err);
bool ReadScalar(lua_State* L, int index, int64_t& out, std::string& err);
bool ReadScalar(lua_State* L, int index, float& out, std::string& err);
bool ReadScalar(lua_State* L, int index, double& out, std::string& err);
bool ReadScalar(lua_State* L, int index, std::string& out, std::string& err);
// Map keys: texts, and integers as their decimal text.
bool ReadKey(lua_State* L, int index, std::string& out);

template <class F>
void PushValue(lua_State* L, F& field, const LuaRecordPathPtr& parent, const LuaRecordPath::Step& step);
template <class F>
bool SetValue(lua_State* L, F& field, int index);

template <class F>
const LuaRecordKind* KindOf();

inline void* MemberStep(void* parent, const LuaRecordPath::Step& s) { return static_cast<char*>(parent) + s.offset; }

template <class O>
void* OptionalStep(void* parent, const LuaRecordPath::Step&) {
  auto* o = static_cast<O*>(parent);
  return o->has_value() ? static_cast<void*>(&**o) : nullptr;
}

template <class M>
void* MapStep(void* parent, const LuaRecordPath::Step& s) {
  auto* m = static_cast<M*>(parent);
  return const_cast<void*>(static_cast<const void*>(m->TryGetValue(s.key)));
}

template <class V>
void* ElementStep(void* parent, const LuaRecordPath::Step& s) {
  auto* v = static_cast<V*>(parent);
  if (s.index < 0 || static_cast<size_t>(s.index) >= v->size()) return nullptr;
  return &(*v)[static_cast<size_t>(s.index)];
}

template <class F>
void PushValue(lua_State* L, F& field, const LuaRecordPathPtr& parent, const LuaRecordPath::Step& step) {
  if constexpr (std::is_same_v<F, bool>) {
    lua_pushboolean(L, field);
  } else if constexpr (std::is_integral_v<F>) {
    lua_pushinteger(L, static_cast<lua_Integer>(field));
  } else if constexpr (std::is_floating_point_v<F>) {
    lua_pushnumber(L, static_cast<lua_Number>(field));
  } else if constexpr (std::is_same_v<F, std::string>) {
    lua_pushlstring(L, field.data(), field.size());
  } else if constexpr (IsJson<F>) {
    PushJson(L, Json(field));
  } else if constexpr (IsOptional<F>::value) {
    using V = typename F::value_type;
    if (!field.has_value()) {
      lua_pushnil(L);
    } else if constexpr (IsScalar<V> || IsJson<V>) {
      PushValue(L, *field, parent, step);
    } else {
      LuaRecordPath::Step deref;
      deref.resolve = &OptionalStep<F>;
      PushHandle(L, parent->With(step)->With(std::move(deref)), KindOf<V>());
    }
  } else {
    PushHandle(L, parent->With(step), KindOf<F>());
  }
}

template <class F>
bool SetValue(lua_State* L, F& field, int index) {
  std::string err;
  if constexpr (IsScalar<F>) {
    F v{};
    if (!ReadScalar(L, index, v, err)) {
      lua_pushstring(L, err.c_str());
      return false;
    }
    field = std::move(v);
    return true;
  } else {
    Json j;
    if (!ToJson(L, index, j, err)) {
      lua_pushstring(L, err.c_str());
      return false;
    }
    if constexpr (IsJson<F>) {
      field = F(j);
      return true;
    } else {
      if (!JsonMapper::Read(j, field, err)) {
        lua_pushstring(L, err.c_str());
        return false;
      }
      return true;
    }
  }
}

// Field table of a record type: name -> offset and its push and store functions. Built once,
// from a sample instance (offsets are the same in every instance of the type).
template <class T>
class RecordLayout {
 public:
  struct Field {
    std::string_view name;
    size_t offset = 0;
    void (*push)(lua_State* L, void* field, const LuaRecordPathPtr& parent, const LuaRecordPath::Step& step);
    bool (*set)(lua_State* L, void* field, int index);
  };

  static const RecordLayout& Get(T& sample) {
    static const RecordLayout layout(sample);
    return layout;
  }
  static const RecordLayout& Get() {
    static T sample{};
    return Get(sample);
  }

  const Field* Find(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &fields_[it->second];
  }
  const std::vector<Field>& fields() const { return fields_; }

 private:
  struct Builder {
    const char* base;
    std::vector<Field>* out;
    template <class F>
    void operator()(const char* name, F& field) {
      Field f;
      f.name = name;
      f.offset = static_cast<size_t>(reinterpret_cast<const char*>(&field) - base);
      f.push = [](lua_State* L, void* p, const LuaRecordPathPtr& parent, const LuaRecordPath::Step& step) {
        PushValue(L, *static_cast<F*>(p), parent, step);
      };
      f.set = [](lua_State* L, void* p, int index) { return SetValue(L, *static_cast<F*>(p), index); };
      out->push_back(f);
    }
  };

  explicit RecordLayout(T& sample) {
    Builder b{reinterpret_cast<const char*>(&sample), &fields_};
    sample.Visit(b);
    for (size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].name, i);
  }

  std::vector<Field> fields_;
  std::unordered_map<std::string_view, size_t> index_;
};

// Pushes field `name` of the record reached by `path` (value is its resolved address).
template <class T>
bool PushMember(lua_State* L, const RecordLayout<T>& layout, const LuaRecordPathPtr& path, void* value,
                std::string_view name) {
  const auto* f = layout.Find(name);
  if (f == nullptr) return false;
  LuaRecordPath::Step step;
  step.resolve = &MemberStep;
  step.offset = f->offset;
  f->push(L, static_cast<char*>(value) + f->offset, path, step);
  return true;
}

template <class T>
struct RecordKind {
  static void Index(lua_State* L, const LuaRecordPathPtr& path, void* value) {
    if (lua_type(L, 2) != LUA_TSTRING) return lua_pushnil(L);
    size_t n = 0;
    const char* k = lua_tolstring(L, 2, &n);
    if (!PushMember(L, RecordLayout<T>::Get(), path, value, std::string_view(k, n))) lua_pushnil(L);
  }
  static bool NewIndex(lua_State* L, const LuaRecordPathPtr&, void* value) {
    const char* k = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    const auto* f = k ? RecordLayout<T>::Get().Find(k) : nullptr;
    if (f == nullptr) {
      lua_pushfstring(L, "no field '%s'", k ? k : "?");
      return false;
    }
    return f->set(L, static_cast<char*>(value) + f->offset, 3);
  }
  static lua_Integer Length(void*) { return static_cast<lua_Integer>(RecordLayout<T>::Get().fields().size()); }
  static void Keys(lua_State* L, void*) {
    const auto& fields = RecordLayout<T>::Get().fields();
    lua_createtable(L, static_cast<int>(fields.size()), 0);
    lua_Integer i = 1;
    for (const auto& f : fields) {
      lua_pushlstring(L, f.name.data(), f.name.size());
      lua_rawseti(L, -2, i++);
    }
  }
  static inline const LuaRecordKind kind{"record", &Index, &NewIndex, &Length, &Keys};
};

int MapContainsKey(lua_State* L);

template <class M>
struct MapKind {
  using V = std::remove_cvref_t<decltype(*std::declval<M&>().TryGetValue(std::string()))>;

  static void Index(lua_State* L, const LuaRecordPathPtr& path, void* value) {
    auto* m = static_cast<M*>(value);
    if (lua_type(L, 2) == LUA_TSTRING) {
      size_t n = 0;
      const char* k = lua_tolstring(L, 2, &n);
      std::string_view key(k, n);
      if (key == "Count" && !m->ContainsKey("Count")) return lua_pushinteger(L, m->Count());
      if (key == "ContainsKey" && !m->ContainsKey("ContainsKey")) return lua_pushcfunction(L, &MapContainsKey);
    }
    LuaRecordPath::Step step;
    step.resolve = &MapStep<M>;
    if (!ReadKey(L, 2, step.key)) return lua_pushnil(L);
    const V* entry = m->TryGetValue(step.key);
    if (entry == nullptr) return lua_pushnil(L);
    if constexpr (IsScalar<V> || IsJson<V>) {
      PushValue(L, *const_cast<V*>(entry), path, step);
    } else if constexpr (IsOptional<V>::value) {
      PushValue(L, *const_cast<V*>(entry), path, step);
    } else {
      PushHandle(L, path->With(std::move(step)), KindOf<V>());
    }
  }
  static bool NewIndex(lua_State* L, const LuaRecordPathPtr&, void* value) {
    auto* m = static_cast<M*>(value);
    std::string key;
    if (!ReadKey(L, 2, key)) {
      lua_pushliteral(L, "a map key is a text or an integer");
      return false;
    }
    if (lua_isnil(L, 3)) {
      m->Remove(key);
      return true;
    }
    V v{};
    if (const V* old = m->TryGetValue(key)) v = *old;
    if (!SetValue(L, v, 3)) return false;
    (*m)[key] = std::move(v);
    return true;
  }
  static lua_Integer Length(void* value) { return static_cast<M*>(value)->Count(); }
  static void Keys(lua_State* L, void* value) {
    auto* m = static_cast<M*>(value);
    lua_createtable(L, m->Count(), 0);
    lua_Integer i = 1;
    for (const auto& entry : *m) {
      lua_pushlstring(L, entry.first.data(), entry.first.size());
      lua_rawseti(L, -2, i++);
    }
  }
  static bool Contains(void* value, const std::string& key) { return static_cast<M*>(value)->ContainsKey(key); }
  static inline const LuaRecordKind kind{"map", &Index, &NewIndex, &Length, &Keys};
};

template <class V>
struct VectorKind {
  using E = typename V::value_type;

  static bool Position(lua_State* L, int index, int64_t& out) {
    if (!lua_isinteger(L, index)) return false;
    out = static_cast<int64_t>(lua_tointeger(L, index)) - 1;
    return true;
  }
  static void Index(lua_State* L, const LuaRecordPathPtr& path, void* value) {
    auto* v = static_cast<V*>(value);
    int64_t i = 0;
    if (!Position(L, 2, i) || i < 0 || static_cast<size_t>(i) >= v->size()) return lua_pushnil(L);
    LuaRecordPath::Step step;
    step.resolve = &ElementStep<V>;
    step.index = i;
    E& e = (*v)[static_cast<size_t>(i)];
    if constexpr (IsScalar<E> || IsJson<E> || IsOptional<E>::value) {
      PushValue(L, e, path, step);
    } else {
      PushHandle(L, path->With(std::move(step)), KindOf<E>());
    }
  }
  static bool NewIndex(lua_State* L, const LuaRecordPathPtr&, void* value) {
    auto* v = static_cast<V*>(value);
    int64_t i = 0;
    const bool grows = IsVector<V>::value;
    if (!Position(L, 2, i) || i < 0 || static_cast<size_t>(i) > v->size() ||
        (!grows && static_cast<size_t>(i) == v->size())) {
      lua_pushliteral(L, "index out of range");
      return false;
    }
    E e{};
    if (static_cast<size_t>(i) < v->size()) e = (*v)[static_cast<size_t>(i)];
    if (!SetValue(L, e, 3)) return false;
    if constexpr (IsVector<V>::value) {
      if (static_cast<size_t>(i) == v->size()) {
        v->push_back(std::move(e));
        return true;
      }
    }
    (*v)[static_cast<size_t>(i)] = std::move(e);
    return true;
  }
  static lua_Integer Length(void* value) { return static_cast<lua_Integer>(static_cast<V*>(value)->size()); }
  static void Keys(lua_State* L, void* value) {
    auto n = static_cast<lua_Integer>(static_cast<V*>(value)->size());
    lua_createtable(L, static_cast<int>(n), 0);
    for (lua_Integer i = 1; i <= n; ++i) {
      lua_pushinteger(L, i);
      lua_rawseti(L, -2, i);
    }
  }
  static inline const LuaRecordKind kind{"vector", &Index, &NewIndex, &Length, &Keys};
};

template <class F>
const LuaRecordKind* KindOf() {
  if constexpr (JsonMapper::IsRecord<F>) {
    return &RecordKind<F>::kind;
  } else if constexpr (JsonMapper::IsTextMap<F>) {
    return &MapKind<F>::kind;
  } else if constexpr (IsVector<F>::value || IsArray<F>::value) {
    return &VectorKind<F>::kind;
  } else {
    static_assert(sizeof(F) == 0, "no Lua handle for this field type");
    return nullptr;
  }
}

}  // namespace luarecord

class LuaRecord {
 public:
  // A handle to the value `resolve` finds (null when it is gone).
  template <class T>
  static void Push(lua_State* L, LuaRecordPath::Root resolve) {
    luarecord::PushHandle(L, std::make_shared<LuaRecordPath>(std::move(resolve)), luarecord::KindOf<T>());
  }
  // A handle to field `member` of `owner`, reached again through the object on every access.
  template <class T>
  static void PushMember(lua_State* L, T* owner, std::string_view member) {
    auto& layout = luarecord::RecordLayout<T>::Get(*owner);
    auto path = ObjectPath(owner);
    if (!luarecord::PushMember(L, layout, path, owner, member)) lua_pushnil(L);
  }
  // A handle to entry `key` of the map in field `member` of `owner`, whose declared type is
  // Field (a map or an optional map); nil when the entry is not there now.
  template <class Field, class T>
  static void PushEntry(lua_State* L, T* owner, std::string_view member, const std::string& key) {
    const auto* f = luarecord::RecordLayout<T>::Get(*owner).Find(member);
    if (f == nullptr) return lua_pushnil(L);
    LuaRecordPath::Step field;
    field.resolve = &luarecord::MemberStep;
    field.offset = f->offset;
    LuaRecordPathPtr path = ObjectPath(owner)->With(std::move(field));
    using M = typename Unwrap<Field>::type;
    if constexpr (luarecord::IsOptional<Field>::value) {
      LuaRecordPath::Step deref;
      deref.resolve = &luarecord::OptionalStep<Field>;
      path = path->With(std::move(deref));
    }
    LuaRecordPath::Step entry;
    entry.resolve = &luarecord::MapStep<M>;
    entry.key = key;
    path = path->With(std::move(entry));
    if (path->Resolve() == nullptr) return lua_pushnil(L);
    luarecord::PushHandle(L, std::move(path), luarecord::KindOf<typename luarecord::MapKind<M>::V>());
  }
  // A handle to a copy of value (for operations that return records by value).
  template <class T>
  static void PushCopy(lua_State* L, T value) {
    auto held = std::make_shared<T>(std::move(value));
    Push<T>(L, [held]() -> void* { return held.get(); });
  }
  // The path of an owner object: resolves to it while it lives.
  template <class T>
  static LuaRecordPathPtr ObjectPath(T* owner) {
    return std::make_shared<LuaRecordPath>([ref = pf::Ref<T>(owner)]() -> void* { return ref.Get(); });
  }
  // Stores the Lua value at index into field `member` of `owner`; false with a message pushed.
  template <class T>
  static bool SetMember(lua_State* L, T* owner, std::string_view member, int index) {
    const auto* f = luarecord::RecordLayout<T>::Get(*owner).Find(member);
    if (f == nullptr) {
      lua_pushliteral(L, "no such field");
      return false;
    }
    return f->set(L, reinterpret_cast<char*>(owner) + f->offset, index);
  }
  // Field names of T in Visit order.
  template <class T>
  static std::vector<std::string_view> FieldNames(T& sample) {
    std::vector<std::string_view> names;
    for (const auto& f : luarecord::RecordLayout<T>::Get(sample).fields()) names.push_back(f.name);
    return names;
  }

  template <class F>
  struct Unwrap {
    using type = F;
  };
  template <class F>
  struct Unwrap<std::optional<F>> {
    using type = F;
  };

  // A handle at index (live or not).
  static bool IsHandle(lua_State* L, int index) { return luarecord::IsHandle(L, index); }
  // True for a handle whose value is still there.
  static bool IsAlive(lua_State* L, int index) { return luarecord::HandleValue(L, index) != nullptr; }
};

}  // namespace hm

namespace pf {

// A JSON value from Lua: tables become objects or arrays (see LuaJson), texts, numbers and
// booleans themselves; a value that cannot be written (a function, a handle) reads as null.
template <>
struct LuaStack<nlohmann::ordered_json> {
  static void Push(lua_State* L, const nlohmann::ordered_json& j) { hm::luarecord::PushJson(L, j); }
  static bool Is(lua_State* L, int i) { return !lua_isfunction(L, i); }
  static nlohmann::ordered_json Get(lua_State* L, int i) {
    nlohmann::ordered_json j;
    std::string err;
    if (!hm::luarecord::ToJson(L, i, j, err)) return nullptr;
    return j;
  }
};

}  // namespace pf
