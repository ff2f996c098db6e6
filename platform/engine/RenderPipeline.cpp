/*
 * Copies pipeline settings deeply and builds them from JSON. FromJson first picks the concrete
 * class from the kind and reads the settings only that kind has, then fills in what both share:
 * the name, and the renderers with their features. Each failed check logs one line and returns
 * null, and the partly built objects are freed by their smart pointers.
 */
#include "platform/engine/RenderPipeline.h"

#include "platform/core/Log.h"

namespace pf {

RendererData::RendererData(const RendererData& other) : name(other.name), dirtyCount_(other.dirtyCount_) {
  // Clone is virtual, so a KawaseBlurFeature keeps its type and blur settings in the copy. Null
  // entries are kept so that positions match the source. The dirty count is copied too, so a copy
  // of changed data is also dirty.
  for (const auto& f : other.rendererFeatures) rendererFeatures.push_back(f ? f->Clone() : nullptr);
}

RenderPipelineAsset::RenderPipelineAsset(const RenderPipelineAsset& other) : name(other.name) {
  // Copying the shared pointers alone would let an edit to one asset's renderer show up in the
  // other, so each renderer gets a new object.
  for (const auto& r : other.rendererDataList_)
    rendererDataList_.push_back(r ? std::make_shared<RendererData>(*r) : nullptr);
}

std::unique_ptr<RenderPipelineAsset> RenderPipelineAsset::FromJson(const nlohmann::json& doc, std::string_view source) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<RenderPipelineAsset> {
    Log::Error(Cat("[RenderPipeline] Bad ", what, " in ", source));
    return nullptr;
  };
  if (!doc.is_object()) return fail("pipeline settings");
  const std::string kind = doc.value("kind", std::string("Basic"));
  std::unique_ptr<RenderPipelineAsset> asset;
  if (kind == "Forward") {
    auto f = std::make_unique<ForwardPipelineAsset>();
    // An absent key keeps the class default: 50 for the distance, 1 for the cascade count below.
    if (auto it = doc.find("shadowDistance"); it != doc.end()) {
      if (!it->is_number() || it->get<float>() < 0) return fail("shadowDistance");
      f->shadowDistance = it->get<float>();
    }
    if (auto it = doc.find("shadowCascadeCount"); it != doc.end()) {
      if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 4) return fail("shadowCascadeCount");
      f->shadowCascadeCount = it->get<int>();
    }
    asset = std::move(f);
  } else if (kind == "Basic") {
    // Shadow keys on a Basic pipeline are an error rather than ignored, since that class has no
    // place to store them.
    if (doc.contains("shadowDistance") || doc.contains("shadowCascadeCount")) return fail("shadow settings of a Basic pipeline");
    asset = std::make_unique<RenderPipelineAsset>();
  } else {
    return fail("kind '" + kind + "'");
  }
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) return fail("name");
    asset->name = it->get<std::string>();
  }
  // Without this key the asset is still valid, with an empty renderer list.
  if (auto rs = doc.find("renderers"); rs != doc.end()) {
    if (!rs->is_array()) return fail("renderers");
    for (const auto& r : *rs) {
      if (!r.is_object()) return fail("renderer");
      auto data = std::make_shared<RendererData>(r.value("name", std::string()));
      if (auto fs = r.find("features"); fs != r.end()) {
        if (!fs->is_array()) return fail("features");
        for (const auto& f : *fs) {
          if (!f.is_object() || !f.contains("type") || !f["type"].is_string()) return fail("feature");
          const std::string type = f["type"].get<std::string>();
          // An unnamed feature takes its type as its name, so a KawaseBlur entry without a name is
          // called "KawaseBlur".
          const std::string name = f.value("name", type);
          std::unique_ptr<RendererFeature> feature;
          if (type == "KawaseBlur") {
            auto blur = std::make_unique<KawaseBlurFeature>(name);
            if (auto e = f.find("renderPassEvent"); e != f.end()) {
              if (!e->is_number_integer()) return fail("renderPassEvent");
              blur->renderPassEvent = e->get<int>();
            }
            feature = std::move(blur);
          } else {
            // Other types are accepted as plain features that keep their type, name and isActive;
            // a renderPassEvent on them is not read.
            feature = std::make_unique<RendererFeature>(type, name);
          }
          if (auto a = f.find("isActive"); a != f.end()) {
            if (!a->is_boolean()) return fail("isActive");
            feature->isActive = a->get<bool>();
          }
          data->rendererFeatures.push_back(std::move(feature));
        }
      }
      // Added only after all its features have passed, in document order, so the first entry in
      // the JSON is the first in the list.
      asset->rendererDataList().push_back(std::move(data));
    }
  }
  return asset;
}

}  // namespace pf
