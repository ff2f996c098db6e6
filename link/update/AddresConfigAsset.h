#pragma once
// The catalog configuration asset: catalog locations per catalog set ("MORVA_ANDROID",
// "LOCAL_FULL") and the update keys. Read from the built-in resources, a JSON document
// {"Catlogs": {"MORVA_ANDROID": ["..."]}, "UpdateKeys": ["..."]}.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class ContentStore;
}

namespace hm {

class AddresConfigAsset {
 public:
  // Key of the asset among the built-in resources.
  static constexpr const char* ResourceKey = "Resources/0913.asset";

  std::map<std::string, std::vector<std::string>> Catlogs;
  std::vector<std::string> UpdateKeys;

  // Null (logged) when the asset is missing or malformed; bad members are logged and skipped.
  static std::optional<AddresConfigAsset> Load(const pf::ContentStore& store);
  static std::optional<AddresConfigAsset> Parse(std::string_view text, std::string_view source);
};

}  // namespace hm
