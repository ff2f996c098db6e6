/*
 * Reads a word list from JSON text and tells a broken document, which gives nullopt, from one
 * without words, which gives an empty asset.
 */
#include "foundation/text/BadWordsAsset.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace hm {

std::optional<BadWordsAsset> BadWordsAsset::Parse(std::string_view text) {
  // With exceptions switched off, bad syntax comes back as a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    pf::Log::Error("[BadWordsAsset.Parse] Not a JSON object.");
    return std::nullopt;
  }
  BadWordsAsset asset;
  auto it = doc.find("BadWordsConfig");
  // A missing or null list is valid and means no words.
  if (it == doc.end() || it->is_null()) return asset;
  if (!it->is_array()) {
    pf::Log::Error("[BadWordsAsset.Parse] BadWordsConfig is not a list.");
    return std::nullopt;
  }
  asset.BadWordsConfig.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& entry = (*it)[i];
    if (!entry.is_string()) {
      pf::Log::Warning(pf::Cat("[BadWordsAsset.Parse] Entry ", i, " is not a text."));
      // One bad entry is skipped and the rest are kept in order.
      continue;
    }
    asset.BadWordsConfig.push_back(entry.get<std::string>());
  }
  return asset;
}

}  // namespace hm
