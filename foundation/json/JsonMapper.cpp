/*
 * Holds the mapper's non-template parts: the plain subtree copy, the position form and the hook
 * lookup that Merge makes for each key it does not skip.
 */
#include "foundation/json/JsonMapper.h"

#include "foundation/json/JsonText.h"

namespace hm {

bool JsonMapper::Read(const Json& j, Json& out, std::string&) {
  out = j;
  return true;
}

std::optional<std::vector<int32_t>> JsonMapper::Position(const Json& j) {
  // Elements after the second are ignored: ["3", 4, 99] gives {3, 4}.
  if (!j.is_array() || j.size() < 2) return std::nullopt;
  const auto column = JsonText::IntFromText(j[0]);
  const auto row = JsonText::IntFromText(j[1]);
  if (!column || !row) return std::nullopt;
  return std::vector<int32_t>{*column, *row};
}

bool JsonMapper::ReadPosition(const Json& j, std::optional<std::vector<int32_t>>& out, std::string& err) {
  auto pos = Position(j);
  if (!pos) {
    err = "expected [column, row]";
    return false;
  }
  out = std::move(pos);
  return true;
}

const JsonMapper::Hook* JsonMapper::FindHook(const MergeRules& rules, std::string_view key) {
  // With two hooks for one key, the first in the list wins.
  for (const auto& [name, hook] : rules.hooks)
    if (name == key) return &hook;
  return nullptr;
}

}  // namespace hm
