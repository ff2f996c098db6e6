#pragma once
// The forbidden-word list asset: JSON {"BadWordsConfig": ["word", ...]}.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class BadWordsAsset {
 public:
  std::vector<std::string> BadWordsConfig;

  // Parses the asset text; logs and returns nothing when it is not a word-list object.
  // Entries that are not text are skipped with a log line.
  static std::optional<BadWordsAsset> Parse(std::string_view text);
};

}  // namespace hm
