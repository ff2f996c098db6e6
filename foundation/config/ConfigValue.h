#pragma once
// One value of a parsed configuration table, read with the JSON tree's query names
// (is_null .. is_object, type_name, size, get<T>) so that the strict mapper reads rows straight
// from the parsed document. It reads as the tree parser would have made it: an object holds
// each key once, with its last value and at its first place; a non-negative integer is an
// unsigned number. A value views either the fast parser's document or a node of a tree (for
// the texts only the tree parser takes); either must outlive it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "foundation/config/ConfigJson.h"

namespace hm {

class ConfigValue {
  using Element = simdjson::dom::element;

 public:
  explicit ConfigValue(simdjson::dom::element element) : m_Element(element) {}
  explicit ConfigValue(const ConfigJson& node) : m_Node(&node) {}

  bool is_null() const;
  bool is_boolean() const;
  bool is_number() const;
  bool is_number_integer() const;
  bool is_number_unsigned() const;
  bool is_string() const;
  bool is_array() const;
  bool is_object() const;
  const char* type_name() const;
  // Elements of an array, keys of an object, 0 for null, else 1.
  size_t size() const;

  // The value as T, for a value of a type that holds one (checked with the queries above).
  template <class T>
  T get() const;

  // The member `name` of an object; none when absent or not an object.
  std::optional<ConfigValue> Find(std::string_view name) const;

  // Finds member after member of one object, for the mapper's walk over a record's fields:
  // the keys are gathered once, and while no key repeats a search starts after the last find
  // (fields mostly come in the order of the members).
  class Lookup {
   public:
    explicit Lookup(const ConfigValue& object);
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    std::optional<ConfigValue> Find(std::string_view name);

   private:
    struct Member {
      std::string_view key;
      Element value;
    };
    static constexpr size_t kInline = 32;
    const ConfigValue& m_Object;
    std::array<Member, kInline> m_Inline;
    std::vector<Member> m_More;  // all members, for an object of more than kInline
    Member* m_Members = m_Inline.data();
    size_t m_Count = 0;
    bool m_bRepeats = false;
    size_t m_Next = 0;
  };
  Lookup MemberLookup() const { return Lookup(*this); }
  // f(element) for each element of an array, until f returns false; false if it did.
  template <class F>
  bool ForEachElement(F&& f) const;
  // f(key, value) for each key of an object, once with its last value, until f returns false.
  template <class F>
  bool ForEachMember(F&& f) const;

  // The value as a tree.
  ConfigJson Tree() const;
  // A number as the tree prints it (row keys that are numbers).
  std::string Dump() const { return Tree().dump(); }

 private:
  // Per member of `object`: whether it is the last one of its key.
  static std::vector<bool> LastOfKeys(simdjson::dom::object object);

  Element m_Element;
  const ConfigJson* m_Node = nullptr;
};

template <>
uint64_t ConfigValue::get<uint64_t>() const;
template <>
int64_t ConfigValue::get<int64_t>() const;
template <>
double ConfigValue::get<double>() const;
template <>
bool ConfigValue::get<bool>() const;
template <>
std::string ConfigValue::get<std::string>() const;

template <class F>
bool ConfigValue::ForEachElement(F&& f) const {
  if (m_Node != nullptr) {
    if (!m_Node->is_array()) return true;
    for (const ConfigJson& e : *m_Node)
      if (!f(ConfigValue(e))) return false;
    return true;
  }
  simdjson::dom::array array;
  if (m_Element.get_array().get(array)) return true;
  for (Element e : array)
    if (!f(ConfigValue(e))) return false;
  return true;
}

template <class F>
bool ConfigValue::ForEachMember(F&& f) const {
  if (m_Node != nullptr) {
    if (!m_Node->is_object()) return true;
    for (auto it = m_Node->begin(); it != m_Node->end(); ++it)
      if (!f(std::string_view(it.key()), ConfigValue(it.value()))) return false;
    return true;
  }
  simdjson::dom::object object;
  if (m_Element.get_object().get(object)) return true;
  const std::vector<bool> last = LastOfKeys(object);
  size_t place = 0;
  for (auto member : object) {
    if (last[place++] && !f(member.key, ConfigValue(member.value))) return false;
  }
  return true;
}

}  // namespace hm
