#pragma once
// The engine's quality levels: each a name and, optionally, render-pipeline settings; one level
// is active. Built in: one level "Default" without pipeline settings; the quality settings
// asset replaces them:
//   {"current": 0, "levels": [{"name": "Performance", "pipeline": {...RenderPipelineAsset...}}]}
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class ContentStore;
class RenderPipelineAsset;

class QualitySettings {
 public:
  struct Level {
    std::string name;
    std::shared_ptr<RenderPipelineAsset> renderPipeline;  // may be null
  };

  static int GetQualityLevel();
  // Makes level `index` active; an index outside the levels logs and changes nothing.
  // applyExpensiveChanges is what the last switch asked for (anti-aliasing and the like).
  static bool SetQualityLevel(int index, bool applyExpensiveChanges = true);
  static bool lastApplyExpensiveChanges();

  static int count();
  static std::vector<std::string> names();
  // The active level's pipeline settings, or null.
  static RenderPipelineAsset* renderPipeline();
  static std::shared_ptr<RenderPipelineAsset> GetRenderPipelineAssetAt(int index);

  // Replaces the levels; `current` is clamped into them. An empty list keeps the built-in level.
  static void SetLevels(std::vector<Level> levels, int current = 0);
  // Reads the quality settings asset; false (logged, levels unchanged) on a missing or bad one.
  static bool Load(std::string_view key);
  static bool Load(std::string_view key, const ContentStore& store);
  static bool FromJson(std::string_view text, std::string_view source);
  // Back to the built-in level.
  static void Reset();
};

}  // namespace pf
