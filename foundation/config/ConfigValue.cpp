/*
 * Answers the same queries from either of two sources: a tree node when m_Node is set, otherwise a
 * simdjson element. Each query tests m_Node first, because a value made from a node leaves
 * m_Element empty. The element branches do extra work to match the tree: they treat non-negative
 * integers as unsigned and let the last of several equal keys win. Lookup serves repeated member
 * searches in one object, and Tree copies a value out recursively.
 */
#include "foundation/config/ConfigValue.h"

#include <algorithm>
#include <unordered_map>

namespace hm {

namespace {

using Type = simdjson::dom::element_type;

}  // namespace

bool ConfigValue::is_null() const { return m_Node ? m_Node->is_null() : m_Element.type() == Type::NULL_VALUE; }
bool ConfigValue::is_boolean() const { return m_Node ? m_Node->is_boolean() : m_Element.type() == Type::BOOL; }
bool ConfigValue::is_string() const { return m_Node ? m_Node->is_string() : m_Element.type() == Type::STRING; }
bool ConfigValue::is_array() const { return m_Node ? m_Node->is_array() : m_Element.type() == Type::ARRAY; }
bool ConfigValue::is_object() const { return m_Node ? m_Node->is_object() : m_Element.type() == Type::OBJECT; }

bool ConfigValue::is_number() const {
  if (m_Node) return m_Node->is_number();
  const Type t = m_Element.type();
  return t == Type::INT64 || t == Type::UINT64 || t == Type::DOUBLE;
}

bool ConfigValue::is_number_integer() const {
  if (m_Node) return m_Node->is_number_integer();
  const Type t = m_Element.type();
  return t == Type::INT64 || t == Type::UINT64;
}

// simdjson reports UINT64 only for integers above the int64_t maximum, so smaller ones arrive as
// INT64 and need the sign test: 7 counts as unsigned, -7 does not.
bool ConfigValue::is_number_unsigned() const {
  if (m_Node) return m_Node->is_number_unsigned();
  const Type t = m_Element.type();
  if (t == Type::UINT64) return true;
  int64_t v = 0;
  return t == Type::INT64 && !m_Element.get_int64().get(v) && v >= 0;
}

const char* ConfigValue::type_name() const {
  if (m_Node) return m_Node->type_name();
  switch (m_Element.type()) {
    case Type::NULL_VALUE:
      return "null";
    case Type::BOOL:
      return "boolean";
    // The three numeric types share one name, as in the tree, so error texts read alike for both
    // sources.
    case Type::INT64:
    case Type::UINT64:
    case Type::DOUBLE:
      return "number";
    case Type::STRING:
      return "string";
    case Type::ARRAY:
      return "array";
    case Type::OBJECT:
      return "object";
  }
  return "number";
}

size_t ConfigValue::size() const {
  if (m_Node) return m_Node->size();
  switch (m_Element.type()) {
    case Type::NULL_VALUE:
      return 0;
    case Type::ARRAY: {
      simdjson::dom::array array;
      return m_Element.get_array().get(array) ? 0 : array.size();
    }
    case Type::OBJECT: {
      simdjson::dom::object object;
      if (m_Element.get_object().get(object)) return 0;
      size_t keys = 0;
      // Counts each key once, at its last member: {"a":1,"b":2,"a":3} has size 2, not 3.
      for (bool last : LastOfKeys(object)) keys += last ? 1 : 0;
      return keys;
    }
    default:
      return 1;
  }
}

template <>
uint64_t ConfigValue::get<uint64_t>() const {
  if (m_Node) return m_Node->get<uint64_t>();
  // value_unsafe skips the error check, which the type test just before it has made needless.
  if (m_Element.type() == Type::UINT64) return m_Element.get_uint64().value_unsafe();
  if (m_Element.type() == Type::INT64) return static_cast<uint64_t>(m_Element.get_int64().value_unsafe());
  return static_cast<uint64_t>(get<double>());
}

template <>
int64_t ConfigValue::get<int64_t>() const {
  if (m_Node) return m_Node->get<int64_t>();
  if (m_Element.type() == Type::INT64) return m_Element.get_int64().value_unsafe();
  // A UINT64 element is above the int64_t maximum, so this wraps to a negative number; callers
  // must check the range as unsigned beforehand.
  if (m_Element.type() == Type::UINT64) return static_cast<int64_t>(m_Element.get_uint64().value_unsafe());
  return static_cast<int64_t>(get<double>());
}

// On a value that is not a number, a tree node throws while an element gives 0, so callers check
// the type first.
template <>
double ConfigValue::get<double>() const {
  if (m_Node) return m_Node->get<double>();
  switch (m_Element.type()) {
    case Type::DOUBLE:
      return m_Element.get_double().value_unsafe();
    case Type::INT64:
      return static_cast<double>(m_Element.get_int64().value_unsafe());
    case Type::UINT64:
      return static_cast<double>(m_Element.get_uint64().value_unsafe());
    default:
      return 0;
  }
}

template <>
bool ConfigValue::get<bool>() const {
  if (m_Node) return m_Node->get<bool>();
  bool b = false;
  // get returns an error code, zero on success, so a value that is not a boolean reads as false.
  return !m_Element.get_bool().get(b) && b;
}

template <>
std::string ConfigValue::get<std::string>() const {
  if (m_Node) return m_Node->get<std::string>();
  std::string_view text;
  if (m_Element.get_string().get(text)) return {};
  return std::string(text);
}

std::optional<ConfigValue> ConfigValue::Find(std::string_view name) const {
  if (m_Node) {
    if (!m_Node->is_object()) return std::nullopt;
    auto it = m_Node->find(name);
    if (it == m_Node->end()) return std::nullopt;
    return ConfigValue(*it);
  }
  simdjson::dom::object object;
  if (m_Element.get_object().get(object)) return std::nullopt;
  std::optional<ConfigValue> found;
  for (auto member : object) {
    // No early exit: a later member with the same key must replace the earlier one.
    if (member.key == name) found = ConfigValue(member.value);
  }
  return found;
}

// Gathers the members of an element object once and notes whether a key repeats. For a node or a
// non-object nothing is gathered. The given object is held by reference and must outlive the
// Lookup.
ConfigValue::Lookup::Lookup(const ConfigValue& object) : m_Object(object) {
  simdjson::dom::object members;
  if (object.m_Node != nullptr || object.m_Element.get_object().get(members)) return;
  for (auto member : members) {
    // On the 33rd member the 32 inline ones move to m_More, so that all members lie in one
    // contiguous block.
    if (m_Count == kInline) {
      m_More.assign(m_Inline.begin(), m_Inline.end());
      m_Members = nullptr;
    }
    if (m_Count < kInline) {
      m_Inline[m_Count] = {member.key, member.value};
    } else {
      m_More.push_back({member.key, member.value});
    }
    ++m_Count;
  }
  // Set only after the loop, since push_back may reallocate m_More and leave an earlier pointer
  // dangling.
  if (m_Count > kInline) m_Members = m_More.data();
  if (m_Count <= kInline) {
    for (size_t i = 0; i < m_Count && !m_bRepeats; ++i) {
      for (size_t j = i + 1; j < m_Count && !m_bRepeats; ++j) m_bRepeats = m_Members[i].key == m_Members[j].key;
    }
  } else {
    // Sorts a copy of the keys, which puts equal ones side by side and leaves the members in file
    // order for Find.
    std::vector<std::string_view> keys;
    keys.reserve(m_Count);
    for (size_t i = 0; i < m_Count; ++i) keys.push_back(m_Members[i].key);
    std::sort(keys.begin(), keys.end());
    m_bRepeats = std::adjacent_find(keys.begin(), keys.end()) != keys.end();
  }
}

std::optional<ConfigValue> ConfigValue::Lookup::Find(std::string_view name) {
  if (m_Object.m_Node != nullptr) return m_Object.Find(name);
  // With repeated keys the whole list is scanned so that the last value wins; the rotating search
  // below could stop at an earlier one.
  if (m_bRepeats) {
    std::optional<ConfigValue> found;
    for (size_t i = 0; i < m_Count; ++i)
      if (m_Members[i].key == name) found = ConfigValue(m_Members[i].value);
    return found;
  }
  for (size_t k = 0; k < m_Count; ++k) {
    // Starts at m_Next and wraps round: with 5 members and m_Next 3 the order is 3, 4, 0, 1, 2. A
    // miss leaves m_Next where it was.
    const size_t i = m_Next + k < m_Count ? m_Next + k : m_Next + k - m_Count;
    if (m_Members[i].key == name) {
      m_Next = i + 1;
      return ConfigValue(m_Members[i].value);
    }
  }
  return std::nullopt;
}

// Marks, member by member, whether no later member has the same key: a, b, a gives false, true,
// true.
std::vector<bool> ConfigValue::LastOfKeys(simdjson::dom::object object) {
  std::vector<std::string_view> keys;
  for (auto member : object) keys.push_back(member.key);
  std::vector<bool> last(keys.size(), true);
  constexpr size_t kScanned = 16;
  if (keys.size() <= kScanned) {
    for (size_t i = 0; i < keys.size(); ++i) {
      // The inner loop ends as soon as a later equal key is found.
      for (size_t j = i + 1; j < keys.size() && last[i]; ++j) last[i] = keys[i] != keys[j];
    }
    return last;
  }
  std::unordered_map<std::string_view, size_t> latest;
  latest.reserve(keys.size());
  // Later indexes overwrite earlier ones, so the map ends up with each key's last position,
  // without comparing every pair in a large object.
  for (size_t i = 0; i < keys.size(); ++i) latest[keys[i]] = i;
  for (size_t i = 0; i < keys.size(); ++i) last[i] = latest[keys[i]] == i;
  return last;
}

// Builds a tree that owns its data, so the result may outlive the parsed document.
ConfigJson ConfigValue::Tree() const {
  if (m_Node) return *m_Node;
  switch (m_Element.type()) {
    case Type::NULL_VALUE:
      return nullptr;
    case Type::BOOL:
      return get<bool>();
    case Type::INT64: {
      const int64_t v = m_Element.get_int64().value_unsafe();
      // The tree's parser makes a non-negative integer unsigned.
      return v >= 0 ? ConfigJson(static_cast<uint64_t>(v)) : ConfigJson(v);
    }
    case Type::UINT64:
      return m_Element.get_uint64().value_unsafe();
    case Type::DOUBLE:
      return m_Element.get_double().value_unsafe();
    case Type::STRING:
      return get<std::string>();
    case Type::ARRAY: {
      ConfigJson out = ConfigJson::array();
      ForEachElement([&](const ConfigValue& e) {
        out.push_back(e.Tree());
        // Returning true keeps ForEachElement going; false would cut the array short.
        return true;
      });
      return out;
    }
    case Type::OBJECT: {
      // In file order: a repeated key keeps its first place and takes its last value.
      ConfigJson out = ConfigJson::object();
      simdjson::dom::object object;
      if (!m_Element.get_object().get(object)) {
        for (auto member : object) out[std::string(member.key)] = ConfigValue(member.value).Tree();
      }
      return out;
    }
  }
  return nullptr;
}

}  // namespace hm
