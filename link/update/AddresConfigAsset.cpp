/*
 * Turns the built-in catalog configuration text into an AddresConfigAsset. Load reads the text
 * from the content store and hands it to Parse, which checks the document and uses Texts to copy
 * each string list. A missing or non-object document gives no result, while a bad member costs
 * only itself.
 */
#include "link/update/AddresConfigAsset.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"

namespace hm {
namespace {
std::vector<std::string> Texts(const nlohmann::json& v, std::string_view what, std::string_view source) {
  std::vector<std::string> out;
  if (!v.is_array()) {
    pf::Log::Error(pf::Cat("[AddresConfigAsset.Parse] ", source, ": ", what, " is not a list."));
    return out;
  }
  for (const auto& item : v) {
    if (item.is_string()) {
      out.push_back(item.get<std::string>());
    } else {
      pf::Log::Error(pf::Cat("[AddresConfigAsset.Parse] ", source, ": skipped a non-text item of ", what, "."));
    }
  }
  return out;
}
}  // namespace

std::optional<AddresConfigAsset> AddresConfigAsset::Load(const pf::ContentStore& store) {
  std::optional<std::string> text = store.ReadText(ResourceKey);
  if (!text) {
    pf::Log::Error(pf::Cat("[AddresConfigAsset.Load] Missing asset: ", ResourceKey));
    return std::nullopt;
  }
  return Parse(*text, ResourceKey);
}

std::optional<AddresConfigAsset> AddresConfigAsset::Parse(std::string_view text, std::string_view source) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // ends in the branch below.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    pf::Log::Error(pf::Cat("[AddresConfigAsset.Parse] ", source, " is not a JSON object."));
    return std::nullopt;
  }
  AddresConfigAsset asset;
  if (auto it = doc.find("Catlogs"); it != doc.end()) {
    if (it->is_object()) {
      // A set keeps its key even when its list is bad: {"A": 5} gives "A" an empty list, and {"A":
      // ["x", 5]} gives it just "x".
      for (auto& [key, list] : it->items()) asset.Catlogs[key] = Texts(list, key, source);
    } else {
      pf::Log::Error(pf::Cat("[AddresConfigAsset.Parse] ", source, ": Catlogs is not an object."));
    }
  }
  if (auto it = doc.find("UpdateKeys"); it != doc.end()) asset.UpdateKeys = Texts(*it, "UpdateKeys", source);
  return asset;
}

}  // namespace hm
