/*
 * Builds style sheets from JSON and tests their selectors against elements. Load fetches the text
 * and passes the parsed JSON to FromJson, which reads selectors with StyleSelector::Parse and
 * values with ParseStyleValue. A bad rule or declaration is logged and dropped by itself, while
 * unreadable JSON or a missing rules array costs the whole sheet. Rules are stored in sheet order;
 * specificity is computed on request and nothing is sorted here.
 */
#include "platform/toolkit/StyleSheet.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/toolkit/VisualElement.h"

namespace pf::tk {
namespace {

bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

// "Button.primary" weighs 11 and "#ok.big" 110. The sum has no cap, so ten classes weigh as much
// as one name.
int StyleSelector::specificity() const {
  return (name.empty() ? 0 : 100) + static_cast<int>(classes.size()) * 10 + (type.empty() ? 0 : 1);
}

bool StyleSelector::Matches(const VisualElement& e) const {
  if (!type.empty() && type != e.typeName()) return false;
  if (!name.empty() && name != e.name()) return false;
  for (const std::string& c : classes)
    if (!e.ClassListContains(c)) return false;
  return true;
}

// Logs nothing itself; FromJson reports the failure. Spaces and combinators are refused, as is a
// second name or a bare "#" or ".". After a failure out may be partly filled.
bool StyleSelector::Parse(std::string_view text, StyleSelector& out) {
  out = {};
  size_t i = 0;
  auto word = [&](std::string& into) {
    const size_t start = i;
    while (i < text.size() && NameChar(text[i])) ++i;
    into.assign(text.substr(start, i - start));
    return !into.empty();
  };
  if (i < text.size() && NameChar(text[i])) word(out.type);
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '#') {
      if (!out.name.empty() || !word(out.name)) return false;
    } else if (c == '.') {
      std::string cls;
      if (!word(cls)) return false;
      out.classes.push_back(std::move(cls));
    } else {
      return false;
    }
  }
  // Refuses empty text, whose selector would otherwise match every element.
  return !(out.type.empty() && out.name.empty() && out.classes.empty());
}

std::unique_ptr<StyleSheet> StyleSheet::FromJson(const nlohmann::json& j, std::string_view key) {
  auto rules = j.is_object() ? j.find("rules") : j.end();
  if (!j.is_object() || rules == j.end() || !rules->is_array()) {
    Log::Error(Cat("[StyleSheet] ", key, " has no rules array"));
    return nullptr;
  }
  auto sheet = std::make_unique<StyleSheet>(std::string(key));
  for (const auto& r : *rules) {
    StyleRule rule;
    const auto sel = r.is_object() ? r.find("selector") : r.end();
    if (!r.is_object() || sel == r.end() || !sel->is_string() ||
        !StyleSelector::Parse(sel->get<std::string>(), rule.selector)) {
      Log::Warning(Cat("[StyleSheet] ", key, ": bad selector ", r.is_object() && sel != r.end() ? sel->dump() : r.dump()));
      continue;
    }
    const auto style = r.find("style");
    if (style == r.end() || !style->is_object()) {
      Log::Warning(Cat("[StyleSheet] ", key, ": rule ", sel->get<std::string>(), " has no style object"));
      continue;
    }
    // The JSON object keeps its keys sorted, so declarations come in alphabetical order, not as
    // written, and each property occurs at most once per rule.
    for (const auto& [prop, value] : style->items()) {
      const auto p = StylePropertyByName(prop);
      if (!p) {
        Log::Warning(Cat("[StyleSheet] ", key, ": unknown property ", prop));
        continue;
      }
      StyleData d;
      std::string error;
      if (!ParseStyleValue(*p, value, d, error)) {
        Log::Warning(Cat("[StyleSheet] ", key, ": ", error));
        continue;
      }
      rule.declarations.emplace_back(*p, std::move(d));
    }
    sheet->AddRule(std::move(rule));
  }
  return sheet;
}

StyleSheet* StyleSheet::Load(std::string_view key) {
  static std::map<std::string, std::unique_ptr<StyleSheet>, std::less<>> cache;
  // The cache owns the sheets, so callers must not delete the pointer. Failures are not cached,
  // and a later call tries again.
  if (auto it = cache.find(key); it != cache.end() && it->second) return it->second.get();
  auto text = ContentStore::Shared().ReadText(key);
  if (!text) {
    Log::Error(Cat("[StyleSheet] Missing style sheet: ", key));
    return nullptr;
  }
  // With exceptions switched off, broken JSON yields a discarded value, which is no object, so
  // FromJson logs it and returns null.
  auto sheet = FromJson(nlohmann::json::parse(*text, nullptr, false), key);
  if (!sheet) return nullptr;
  StyleSheet* raw = sheet.get();
  cache[std::string(key)] = std::move(sheet);
  return raw;
}

}  // namespace pf::tk
