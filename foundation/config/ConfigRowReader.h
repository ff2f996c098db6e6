#pragma once
// Strict mapping of a row's "value" object onto a record by member name.
//
// A record lists its fields once with `template <class V> void Visit(V& v)`, calling
// v("member", field) for each. Rules: a member fills the field of exactly its name; members
// without a field are ignored; a missing member leaves the field at its default. A member whose
// JSON type does not fit fails the whole row: a text or float for an int, an integer beyond
// 32 bits, null for a plain number, an object for an array. Null for a text, array, list or
// optional int reads as "no value".
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/ConfigJson.h"

namespace hm {

class ConfigRowReader {
 public:
  explicit ConfigRowReader(const ConfigJson& value) : m_Value(value) {}

  template <class T>
  void operator()(const char* name, T& field) {
    if (!m_Error.empty()) return;
    auto it = m_Value.find(name);
    if (it == m_Value.end()) return;
    std::string err;
    if (!Read(*it, field, err)) m_Error = std::string("member \"") + name + "\": " + err;
  }

  bool Ok() const { return m_Error.empty(); }
  const std::string& Error() const { return m_Error; }

  // One JSON value onto one field; false with a reason when the type does not fit.
  static bool Read(const ConfigJson& j, int32_t& out, std::string& err);
  static bool Read(const ConfigJson& j, int64_t& out, std::string& err);
  static bool Read(const ConfigJson& j, float& out, std::string& err);
  static bool Read(const ConfigJson& j, double& out, std::string& err);
  static bool Read(const ConfigJson& j, std::string& out, std::string& err);
  static bool Read(const ConfigJson& j, std::optional<int32_t>& out, std::string& err);
  static bool Read(const ConfigJson& j, ConfigJson& out, std::string& err);

  template <class T>
  static bool Read(const ConfigJson& j, std::vector<T>& out, std::string& err) {
    out.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) {
      err = std::string("expected an array, got ") + j.type_name();
      return false;
    }
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!Read(j[i], out[i], err)) {
        err = "element " + std::to_string(i) + ": " + err;
        out.clear();
        return false;
      }
    }
    return true;
  }

  // Nested record (an element of a row's list of records).
  template <class T>
    requires requires(T& t, ConfigRowReader& r) { t.Visit(r); }
  static bool Read(const ConfigJson& j, T& out, std::string& err) {
    out = T{};
    if (!j.is_object()) {
      err = std::string("expected an object, got ") + j.type_name();
      return false;
    }
    ConfigRowReader nested(j);
    out.Visit(nested);
    if (!nested.Ok()) {
      err = nested.Error();
      out = T{};
      return false;
    }
    return true;
  }

 private:
  const ConfigJson& m_Value;
  std::string m_Error;
};

// Maps `value` onto a fresh `row`. On failure `row` is left at its defaults and `error` says why.
template <class T>
bool MapConfigRow(const ConfigJson& value, T& row, std::string& error) {
  row = T{};
  if (!value.is_object()) {
    error = std::string("row value is not an object but ") + value.type_name();
    return false;
  }
  ConfigRowReader reader(value);
  row.Visit(reader);
  if (!reader.Ok()) {
    error = reader.Error();
    row = T{};
    return false;
  }
  return true;
}

}  // namespace hm
