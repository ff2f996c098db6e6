#pragma once
// A Lua table held by native code. Reads and writes are raw (no metamethods).
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/lua/LuaValue.h"

namespace pf {

class LuaTable : public LuaValue {
 public:
  LuaTable() = default;
  // Empty when v is not a table.
  explicit LuaTable(const LuaValue& v);

  bool valid() const { return type_ == Type::Table && ref_.valid(); }
  explicit operator bool() const { return valid(); }

  LuaValue Get(std::string_view key) const;
  // t[key] with metamethods (class tables, inheritance); nil when the lookup fails.
  LuaValue Field(std::string_view key) const;
  LuaValue Get(int64_t key) const;
  void Set(std::string_view key, const LuaValue& value) const;
  void Set(int64_t key, const LuaValue& value) const;
  // The border of the sequence part (#t without metamethods).
  int64_t Length() const;
  // Every key/value pair in next() order.
  void ForEach(const std::function<void(const LuaValue& key, const LuaValue& value)>& fn) const;
};

}  // namespace pf
