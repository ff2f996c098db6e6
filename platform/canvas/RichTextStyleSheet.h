#pragma once
// Named styles of rich text labels: a style wraps a label's text in its opening and closing
// tags. Style sheets (asset type "pf.RichTextStyleSheet") are JSON, style name to tags:
//   {"Title": {"open": "<size=48><b>", "close": "</b></size>"},
//    "Warning": {"open": "<color=#FF4040>", "close": "</color>"}}
// A style whose "open" or "close" is not a string is refused with a log line; the others load.
// Every sheet has "Normal" (no tags) unless it defines its own. Labels take named styles from
// the default sheet, which the application sets (none until then).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

namespace pf {

class ContentStore;

class RichTextStyleSheet : public Object {
 public:
  static constexpr const char* kNormal = "Normal";

  struct Style {
    std::string name;
    std::string openingTags;
    std::string closingTags;
  };

  explicit RichTextStyleSheet(std::string name = {}) : Object(std::move(name)) {}
  RichTextStyleSheet(const RichTextStyleSheet& other) = default;

  // Null (logged) for a missing asset or one that is not a JSON object.
  static std::shared_ptr<RichTextStyleSheet> Load(std::string_view key);
  static std::shared_ptr<RichTextStyleSheet> Load(std::string_view key, const ContentStore& store);
  static std::unique_ptr<RichTextStyleSheet> FromJson(const nlohmann::json& doc, std::string_view source);

  // Null for a name the sheet lacks. Names match exactly.
  const Style* GetStyle(std::string_view name) const;
  void AddStyle(Style style);
  int styleCount() const { return static_cast<int>(styles_.size()); }

  static const std::shared_ptr<RichTextStyleSheet>& defaultStyleSheet();
  static void SetDefaultStyleSheet(std::shared_ptr<RichTextStyleSheet> sheet);

 private:
  std::map<std::string, Style, std::less<>> styles_;
};

}  // namespace pf
