/*
 * Turns a small JSON document into a clip, refusing it as a whole when a value is out of range.
 */
#include "platform/engine/VideoClip.h"

#include <cmath>

#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"

namespace pf {

std::shared_ptr<VideoClip> VideoClip::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

std::shared_ptr<VideoClip> VideoClip::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  if (!text) {
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[VideoClip.Load] No video clip at ", key));
    return nullptr;
  }
  // With exceptions off, malformed text parses to a discarded value, which is not an object and so
  // fails the length test in FromJson.
  return FromJson(nlohmann::json::parse(*text, nullptr, false), key);
}

std::unique_ptr<VideoClip> VideoClip::FromJson(const nlohmann::json& doc, std::string_view source) {
  auto length = doc.is_object() ? doc.find("length") : doc.end();
  // Written as !(x > 0) so that NaN is refused along with zero and negatives; isfinite then stops
  // infinity.
  if (length == doc.end() || !length->is_number() || !(length->get<double>() > 0) ||
      !std::isfinite(length->get<double>())) {
    Log::Error(Cat("[VideoClip.Load] ", source, " is not a clip with a length above 0 seconds."));
    return nullptr;
  }
  int size[2] = {0, 0};
  const char* keys[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    auto it = doc.find(keys[i]);
    if (it == doc.end()) continue;
    // The shift binds before the comparison: 65536 is accepted, 65537 is not. An absent side stays
    // 0.
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 1 << 16) {
      Log::Error(Cat("[VideoClip.Load] ", source, " has a bad ", keys[i], "."));
      return nullptr;
    }
    size[i] = static_cast<int>(it->get<int64_t>());
  }
  return std::make_unique<VideoClip>(std::string(source), length->get<double>(), size[0], size[1]);
}

}  // namespace pf
