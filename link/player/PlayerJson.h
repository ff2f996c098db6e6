#pragma once
// Strict mapping of JSON objects onto the player records by member name.
//
// A record lists its fields once with `template <class V> void Visit(V& v)`, calling
// v("member", field) for each. Members without a field are skipped; a missing member leaves
// the field as it was. A member of the wrong JSON kind fails the mapping: a text or float for
// an integer, an integer beyond the field's range, null for a number, a boolean or a plain
// record. Null leaves a text empty and an optional (array, map, nullable record) absent; a
// JSON value field takes the subtree as it is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/PlayerMap.h"

namespace hm {

class PlayerJson {
 public:
  using Json = nlohmann::ordered_json;

  template <class T>
  static constexpr bool IsRecord = requires(T& t, PlayerJson& r) { t.Visit(r); };

  explicit PlayerJson(const Json& object) : m_Object(object) {}

  template <class T>
  void operator()(const char* name, T& field) {
    if (!m_Error.empty()) return;
    auto it = m_Object.find(name);
    if (it == m_Object.end()) return;
    std::string err;
    if (!Read(*it, field, err)) m_Error = std::string("\"") + name + "\": " + err;
  }

  bool Ok() const { return m_Error.empty(); }
  const std::string& Error() const { return m_Error; }

  static bool Read(const Json& j, int32_t& out, std::string& err);
  static bool Read(const Json& j, int64_t& out, std::string& err);
  static bool Read(const Json& j, float& out, std::string& err);
  static bool Read(const Json& j, bool& out, std::string& err);
  static bool Read(const Json& j, std::string& out, std::string& err);
  static bool Read(const Json& j, Json& out, std::string& err);

  template <class T>
  static bool Read(const Json& j, std::optional<T>& out, std::string& err) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    T value{};
    if (!Read(j, value, err)) return false;
    out = std::move(value);
    return true;
  }

  template <class T>
  static bool Read(const Json& j, std::vector<T>& out, std::string& err) {
    if (j.is_null()) {
      out.clear();
      return true;
    }
    if (!j.is_array()) return Fail(err, "an array", j);
    std::vector<T> values(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!Read(j[i], values[i], err)) {
        err = "element " + std::to_string(i) + ": " + err;
        return false;
      }
    }
    out = std::move(values);
    return true;
  }

  template <class V>
  static bool Read(const Json& j, PlayerMap<V>& out, std::string& err) {
    if (j.is_null()) {
      out.Clear();
      return true;
    }
    if (!j.is_object()) return Fail(err, "an object", j);
    PlayerMap<V> map;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!Read(it.value(), map[it.key()], err)) {
        err = "key \"" + it.key() + "\": " + err;
        return false;
      }
    }
    out = std::move(map);
    return true;
  }

  // A record replaced as a whole: members it lacks take their defaults.
  template <class T>
    requires IsRecord<T>
  static bool Read(const Json& j, T& out, std::string& err) {
    if (!j.is_object()) return Fail(err, "an object", j);
    T value{};
    PlayerJson reader(j);
    value.Visit(reader);
    if (!reader.Ok()) {
      err = reader.Error();
      return false;
    }
    out = std::move(value);
    return true;
  }

  // Maps the members of `j` onto `record` in place (members it lacks keep their values).
  // On failure the members before the bad one stay applied.
  template <class T>
  static bool Overwrite(const Json& j, T& record, std::string& err) {
    if (!j.is_object()) return Fail(err, "an object", j);
    PlayerJson reader(j);
    record.Visit(reader);
    if (!reader.Ok()) err = reader.Error();
    return reader.Ok();
  }

  // Parses JSON text into `out`; false with a reason for bad text or a bad mapping.
  template <class T>
  static bool ParseText(std::string_view text, T& out, std::string& err) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
      err = "not JSON text";
      return false;
    }
    return Read(j, out, err);
  }

  // The text of a value: a string's content, otherwise its JSON text.
  static std::string Text(const Json& j);
  // Whole-text integers (surrounding white space allowed); a JSON string is read from its
  // content and a number from its JSON text. Floats, signs alone and overflow fail.
  static std::optional<int32_t> IntFromText(const Json& j);
  static std::optional<int64_t> LongFromText(const Json& j);
  static std::optional<int64_t> LongFromString(std::string_view text);
  // "true"/"false" in any case, or a JSON boolean.
  static std::optional<bool> BoolFromText(const Json& j);
  // [column, row] as two integers (each read from its text).
  static std::optional<std::vector<int>> Position(const Json& j);
  // "[column,row]"
  static std::string CellKey(int column, int row);

 private:
  static bool Fail(std::string& err, const char* expected, const Json& got);

  const Json& m_Object;
  std::string m_Error;
};

// Copies the members of `j` that are numbers, booleans, texts or arrays of numbers onto the
// fields of the same name and kind; other members, and values that do not fit, are left out.
class PlayerJsonScalars {
 public:
  using Json = nlohmann::ordered_json;
  explicit PlayerJsonScalars(const Json& object) : m_Object(object) {}

  template <class T>
  void operator()(const char* name, T& field) {
    auto it = m_Object.find(name);
    if (it == m_Object.end()) return;
    const Json& j = *it;
    std::string err;
    if constexpr (std::is_same_v<T, bool>) {
      if (j.is_boolean()) field = j.get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (j.is_number()) PlayerJson::Read(j, field, err);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (j.is_string()) field = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, std::optional<std::vector<int32_t>>> ||
                         std::is_same_v<T, std::optional<std::vector<int64_t>>>) {
      if (j.is_array() && AllNumbers(j)) PlayerJson::Read(j, field, err);
    }
  }

  template <class T>
  static void Copy(const Json& j, T& record) {
    if (!j.is_object()) return;
    PlayerJsonScalars visitor(j);
    record.Visit(visitor);
  }

 private:
  static bool AllNumbers(const Json& j);
  const Json& m_Object;
};

}  // namespace hm
