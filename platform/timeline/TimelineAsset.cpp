/*
 * Reads timeline text from a content store and turns it into an asset. Both loading routes end in
 * FromJson, which checks the document first and then the outputs one by one. Parsing raises no
 * exceptions, so broken text arrives there as a value that is no object and takes the same way out
 * as any other bad document.
 */
#include "platform/timeline/TimelineAsset.h"

#include <cmath>

#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"

namespace pf {

std::shared_ptr<TimelineAsset> TimelineAsset::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

std::shared_ptr<TimelineAsset> TimelineAsset::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  // An invalid key gives null with no log line from here; only a valid key without text is logged.
  if (!text) {
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[TimelineAsset.Load] No timeline at ", key));
    return nullptr;
  }
  return FromJson(nlohmann::json::parse(*text, nullptr, false), key);
}

std::unique_ptr<TimelineAsset> TimelineAsset::FromJson(const nlohmann::json& doc, std::string_view source) {
  auto duration = doc.is_object() ? doc.find("duration") : doc.end();
  // The order matters: the iterator is read only once the document is known to be an object that
  // has the key, and the number only once it is known to be one.
  if (!doc.is_object() || duration == doc.end() || !duration->is_number() || !std::isfinite(duration->get<double>()) ||
      duration->get<double>() < 0) {
    Log::Error(Cat("[TimelineAsset.Load] ", source, " is not a timeline with a duration of 0 seconds or more."));
    return nullptr;
  }
  auto asset = std::make_unique<TimelineAsset>(std::string(source), duration->get<double>());
  auto outputs = doc.find("outputs");
  if (outputs == doc.end()) return asset;
  if (!outputs->is_array()) {
    Log::Error(Cat("[TimelineAsset.Load] ", source, ": \"outputs\" is not a list."));
    return nullptr;
  }
  for (size_t i = 0; i < outputs->size(); ++i) {
    const nlohmann::json& o = (*outputs)[i];
    // The logged number is the place in the JSON list, counting from 0 and including outputs
    // refused earlier.
    auto refuse = [&](const char* why) {
      Log::Error(Cat("[TimelineAsset.Load] ", source, ": output ", i, " refused: ", why));
    };
    auto stream = o.is_object() ? o.find("streamName") : o.end();
    if (!o.is_object() || stream == o.end() || !stream->is_string()) {
      refuse("no stream name.");
      continue;
    }
    // Joins the asset only at the end of the loop body, so a refusal halfway leaves nothing
    // behind.
    TimelineOutput out;
    out.streamName = stream->get<std::string>();
    if (auto track = o.find("track"); track != o.end()) {
      if (!track->is_string()) {
        refuse("its track is not a name.");
        continue;
      }
      out.sourceObject = track->get<std::string>();
    }
    if (auto type = o.find("type"); type != o.end()) {
      // A type that is not a string equals none of these names and is refused as unknown.
      if (*type == "Animation") out.type = TimelineTrackType::Animation;
      else if (*type == "Activation") out.type = TimelineTrackType::Activation;
      else if (*type == "Signal") out.type = TimelineTrackType::Signal;
      else {
        refuse("unknown type.");
        continue;
      }
    }
    // A null binding counts as absent, while a null track is refused above.
    if (auto binding = o.find("binding"); binding != o.end() && !binding->is_null()) {
      if (!binding->is_string()) {
        refuse("its binding is not a node path.");
        continue;
      }
      out.bindingPath = binding->get<std::string>();
    }
    asset->AddOutput(std::move(out));
  }
  return asset;
}

}  // namespace pf
