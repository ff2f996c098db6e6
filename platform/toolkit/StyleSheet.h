#pragma once
// A style sheet (JSON, asset type "pf.tk.StyleSheet"):
//   {"rules": [{"selector": ".title", "style": {"font-size": 24, "color": "#FFFFFF"}},
//              {"selector": "Button.primary", "style": {"width": "50%"}},
//              {"selector": "#ok.big", "style": {...}}]}
// A selector is an optional type name ("Button"), an optional "#name" and any number of
// ".class" parts, all of which the element must match. Rules apply in specificity order
// (name 100, each class 10, type 1), equal ones in sheet order; inline styles win over all.
// An element uses the sheets added to it and to its ancestors (nearer sheets come later).
// A bad selector or value logs a line and is skipped.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Object.h"
#include "platform/toolkit/Style.h"

namespace pf::tk {

class VisualElement;

struct StyleSelector {
  std::string type;
  std::string name;
  std::vector<std::string> classes;
  int specificity() const;
  bool Matches(const VisualElement& e) const;
  // False (and a log line) on a bad selector.
  static bool Parse(std::string_view text, StyleSelector& out);
};

struct StyleRule {
  StyleSelector selector;
  std::vector<std::pair<StyleProperty, StyleData>> declarations;
};

class StyleSheet : public Object {
 public:
  explicit StyleSheet(std::string name = "StyleSheet") : Object(std::move(name)) {}
  const std::vector<StyleRule>& rules() const { return rules_; }
  void AddRule(StyleRule rule) { rules_.push_back(std::move(rule)); }

  static std::unique_ptr<StyleSheet> FromJson(const nlohmann::json& j, std::string_view key);
  // Loads and caches a sheet by asset key from the shared content store (null, logged, when
  // missing or bad).
  static StyleSheet* Load(std::string_view key);

 private:
  std::vector<StyleRule> rules_;
};

}  // namespace pf::tk
