/*
 * Builds a map from style name to a pair of tag texts out of JSON and answers lookups in it. Load
 * fetches the text from a content store and passes the parsed document to FromJson, which puts the
 * usable entries in through AddStyle. One pointer shared by the whole process holds the default
 * sheet.
 */
#include "platform/canvas/RichTextStyleSheet.h"

#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

// A function-local static is built on the first call, so it is ready even for code that runs
// during static initialisation.
std::shared_ptr<RichTextStyleSheet>& Default() {
  static std::shared_ptr<RichTextStyleSheet> sheet;
  return sheet;
}

const RichTextStyleSheet::Style& BuiltInNormal() {
  static const RichTextStyleSheet::Style normal{RichTextStyleSheet::kNormal, {}, {}};
  return normal;
}

}  // namespace

std::shared_ptr<RichTextStyleSheet> RichTextStyleSheet::Load(std::string_view key) {
  return Load(key, ContentStore::Shared());
}

std::shared_ptr<RichTextStyleSheet> RichTextStyleSheet::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  if (!text) {
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[RichTextStyleSheet.Load] No style sheet at ", key));
    return nullptr;
  }
  // With exceptions switched off, malformed JSON parses to a discarded value. That is not an
  // object, so FromJson logs it and returns null.
  return FromJson(nlohmann::json::parse(*text, nullptr, false), key);
}

std::unique_ptr<RichTextStyleSheet> RichTextStyleSheet::FromJson(const nlohmann::json& doc, std::string_view source) {
  if (!doc.is_object()) {
    Log::Error(Cat("[RichTextStyleSheet.Load] ", source, " is not a style sheet object."));
    return nullptr;
  }
  auto sheet = std::make_unique<RichTextStyleSheet>(std::string(source));
  for (const auto& [name, tags] : doc.items()) {
    auto open = tags.is_object() ? tags.find("open") : tags.end();
    auto close = tags.is_object() ? tags.find("close") : tags.end();
    // The end checks must come before is_string, because an end iterator can't be dereferenced.
    if (!tags.is_object() || open == tags.end() || close == tags.end() || !open->is_string() || !close->is_string()) {
      Log::Error(Cat("[RichTextStyleSheet.Load] ", source, ": style '", name, "' refused: it needs \"open\" and \"close\" texts."));
      continue;
    }
    sheet->AddStyle({name, open->get<std::string>(), close->get<std::string>()});
  }
  return sheet;
}

const RichTextStyleSheet::Style* RichTextStyleSheet::GetStyle(std::string_view name) const {
  auto it = styles_.find(name);
  if (it != styles_.end()) return &it->second;
  // Reached only when the sheet has no "Normal" of its own. The built-in one is static, so the
  // returned pointer outlives the sheet.
  return name == kNormal ? &BuiltInNormal() : nullptr;
}

void RichTextStyleSheet::AddStyle(Style style) {
  // The name is copied before the move so that both the map key and the stored style keep it. A
  // name already present gets its tags replaced.
  std::string key = style.name;
  styles_.insert_or_assign(std::move(key), std::move(style));
}

const std::shared_ptr<RichTextStyleSheet>& RichTextStyleSheet::defaultStyleSheet() { return Default(); }

void RichTextStyleSheet::SetDefaultStyleSheet(std::shared_ptr<RichTextStyleSheet> sheet) { Default() = std::move(sheet); }

}  // namespace pf
