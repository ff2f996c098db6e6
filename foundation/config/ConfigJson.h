#pragma once
// JSON tree used by configuration rows (objects keep their member order), and the strict
// mapping of a row's "value" object onto its record.
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/json/JsonMapper.h"

namespace hm {

using ConfigJson = nlohmann::ordered_json;

// Maps `value` onto a fresh `row` (members without a field are ignored, missing members leave
// their defaults). On failure `row` is left at its defaults and `error` says why.
// `value` is a tree node or another value the mapper reads (a parsed table's ConfigValue).
template <class J, class T>
bool MapConfigRow(const J& value, T& row, std::string& error) {
  row = T{};
  if (!value.is_object()) {
    error = std::string("row value is not an object but ") + value.type_name();
    return false;
  }
  if (JsonMapper::Overwrite(value, row, error)) return true;
  row = T{};
  return false;
}

}  // namespace hm
