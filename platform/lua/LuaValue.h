#pragma once
// One Lua value held by native code: nil, booleans, numbers and strings by value; tables,
// functions, userdata and threads by registry reference.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/lua/LuaRef.h"

namespace pf {

class LuaTable;
class LuaFunction;
class Object;

class LuaValue {
 public:
  enum class Type { Nil, Boolean, Integer, Number, String, Table, Function, Userdata, Other };

  LuaValue() = default;
  LuaValue(std::nullptr_t) {}
  LuaValue(bool b) : type_(Type::Boolean), b_(b) {}
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  LuaValue(T v) : type_(Type::Integer), i_(static_cast<int64_t>(v)) {}
  template <typename T>
    requires std::is_floating_point_v<T>
  LuaValue(T v) : type_(Type::Number), n_(static_cast<double>(v)) {}
  LuaValue(const char* s) : type_(s ? Type::String : Type::Nil), s_(s ? s : "") {}
  LuaValue(std::string s) : type_(Type::String), s_(std::move(s)) {}
  LuaValue(std::string_view s) : type_(Type::String), s_(s) {}

  static LuaValue FromStack(lua_State* L, int index);
  void Push(lua_State* L) const;

  Type type() const { return type_; }
  bool IsNil() const { return type_ == Type::Nil; }
  bool IsBoolean() const { return type_ == Type::Boolean; }
  bool IsInteger() const { return type_ == Type::Integer; }
  bool IsNumber() const { return type_ == Type::Integer || type_ == Type::Number; }
  bool IsString() const { return type_ == Type::String; }
  bool IsTable() const { return type_ == Type::Table; }
  bool IsFunction() const { return type_ == Type::Function; }
  bool IsUserdata() const { return type_ == Type::Userdata; }

  // Lua truth: false only for nil and false.
  bool ToBoolean() const { return type_ == Type::Boolean ? b_ : type_ != Type::Nil; }
  // Integers, and floats with an exact integer value.
  std::optional<int64_t> ToInteger() const;
  double ToNumber() const;
  // Strings, and numbers in Lua's notation; "" otherwise.
  std::string ToString() const;

  // Empty handles when the value has another type.
  LuaTable AsTable() const;
  LuaFunction AsFunction() const;
  // The native object of a userdata (null when destroyed or another type).
  Object* AsObject() const;
  template <typename T>
  T* As() const {
    return dynamic_cast<T*>(AsObject());
  }

  const LuaRef& ref() const { return ref_; }

 protected:
  Type type_ = Type::Nil;
  bool b_ = false;
  int64_t i_ = 0;
  double n_ = 0;
  std::string s_;
  LuaRef ref_;
};

using LuaArray = std::vector<LuaValue>;

}  // namespace pf
