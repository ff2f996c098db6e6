/*
 * Reads a game's layer names and sorting layer order from JSON and puts them into the process-wide
 * Layers and SortingLayers. Load fetches the text from a content store and hands it to FromJson,
 * which checks the overall shape first and then applies the entries.
 */
#include "platform/engine/LayerSettings.h"

#include <charconv>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentStore.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/engine/SortingLayers.h"

namespace pf {

bool LayerSettings::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

bool LayerSettings::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  if (!text) {
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[LayerSettings] No layer settings at ", key));
    return false;
  }
  return FromJson(*text, key);
}

// Both sections are checked before either is applied, so a bad "sortingLayers" leaves the layer
// names untouched too. A missing section is no error and changes nothing.
bool LayerSettings::FromJson(std::string_view text, std::string_view source) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  const auto layers = doc.is_object() ? doc.find("layers") : doc.end();
  const auto sorting = doc.is_object() ? doc.find("sortingLayers") : doc.end();
  if (!doc.is_object() || (layers != doc.end() && !layers->is_object()) ||
      (sorting != doc.end() && !sorting->is_array())) {
    Log::Error(Cat("[LayerSettings] Bad layer settings in ", source));
    return false;
  }
  if (layers != doc.end()) {
    for (auto it = layers->begin(); it != layers->end(); ++it) {
      const std::string& k = it.key();
      int layer = -1;
      auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), layer);
      // The whole key must be a number: "9x" stops before the end and is skipped, as are "7" and
      // "32" for their range.
      if (ec != std::errc() || end != k.data() + k.size() || layer < 8 || layer > 31 || !it->is_string() ||
          it->get_ref<const std::string&>().empty()) {
        Log::Warning(Cat("[LayerSettings] Skipped layer entry '", k, "' in ", source));
        continue;
      }
      Layers::SetName(layer, it->get<std::string>());
    }
  }
  if (sorting != doc.end()) {
    std::vector<std::string> names;
    for (const auto& n : *sorting) {
      if (n.is_string()) names.push_back(n.get<std::string>());
      else Log::Warning(Cat("[LayerSettings] Skipped sorting layer ", n.dump(), " in ", source));
    }
    // Skipped entries leave no gap, so later names move up one place in the order.
    SortingLayers::SetNames(std::move(names));
  }
  return true;
}

}  // namespace pf
