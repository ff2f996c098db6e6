/*
 * Holds the list of quality levels and the index of the active one, in a single state object that
 * every method reaches through S(). Load fetches the asset text, FromJson checks it and builds a
 * complete new list, and SetLevels swaps that in. SetQualityLevel then only moves the index and
 * records the caller's flag.
 */
#include "platform/engine/QualitySettings.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/engine/RenderPipeline.h"

namespace pf {
namespace {

// levels is never empty and current is always a valid index into it; each method that changes
// either one keeps this, and renderPipeline() indexes without a check because of it.
struct State {
  std::vector<QualitySettings::Level> levels = Builtin();
  int current = 0;
  bool expensive = true;
  static std::vector<QualitySettings::Level> Builtin() { return {{"Default", nullptr}}; }
};

State& S() {
  // Created on first use and never deleted, so it stays valid for code that runs during static
  // destruction.
  static State* s = new State();
  return *s;
}

}  // namespace

int QualitySettings::GetQualityLevel() { return S().current; }

bool QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  State& s = S();
  // Checked before anything is written, so a refused index also leaves the expensive flag alone.
  if (index < 0 || index >= static_cast<int>(s.levels.size())) {
    Log::Error(Cat("[QualitySettings] No quality level ", index, " (there are ", s.levels.size(), ")."));
    return false;
  }
  s.current = index;
  s.expensive = applyExpensiveChanges;
  Log::Info(Cat("[QualitySettings] Quality level ", index, " '", s.levels[index].name, "'"));
  return true;
}

bool QualitySettings::lastApplyExpensiveChanges() { return S().expensive; }

int QualitySettings::count() { return static_cast<int>(S().levels.size()); }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const auto& l : S().levels) out.push_back(l.name);
  return out;
}

// The level keeps ownership; the raw pointer may dangle once SetLevels or Reset replaces the list.
// GetRenderPipelineAssetAt returns a shared pointer that outlives such a change.
RenderPipelineAsset* QualitySettings::renderPipeline() { return S().levels[S().current].renderPipeline.get(); }

std::shared_ptr<RenderPipelineAsset> QualitySettings::GetRenderPipelineAssetAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  return S().levels[index].renderPipeline;
}

void QualitySettings::SetLevels(std::vector<Level> levels, int current) {
  State& s = S();
  s.levels = levels.empty() ? State::Builtin() : std::move(levels);
  // Clamped against the new list, so it must follow the assignment above: with three levels, 5
  // becomes 2 and -1 becomes 0. The expensive flag is not touched.
  s.current = current < 0 ? 0 : (current >= static_cast<int>(s.levels.size()) ? static_cast<int>(s.levels.size()) - 1 : current);
}

bool QualitySettings::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

bool QualitySettings::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  if (!text) {
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[QualitySettings] No quality settings at ", key));
    return false;
  }
  return FromJson(*text, key);
}

bool QualitySettings::FromJson(std::string_view text, std::string_view source) {
  auto fail = [&](const std::string& what) {
    Log::Error(Cat("[QualitySettings] Bad ", what, " in ", source));
    return false;
  };
  // With exceptions off, a syntax error yields a discarded value, which is not an object and so
  // fails the next check.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return fail("document");
  auto ls = doc.find("levels");
  if (ls == doc.end() || !ls->is_array() || ls->empty()) return fail("levels");
  // Collected in a local list, so a failure at a later level leaves the active settings unchanged.
  std::vector<Level> levels;
  for (const auto& l : *ls) {
    if (!l.is_object() || !l.contains("name") || !l["name"].is_string()) return fail("level");
    Level level{l["name"].get<std::string>(), nullptr};
    if (auto p = l.find("pipeline"); p != l.end() && !p->is_null()) {
      std::unique_ptr<RenderPipelineAsset> asset = RenderPipelineAsset::FromJson(*p, source);
      // No message here, as RenderPipelineAsset::FromJson has already logged the reason.
      if (!asset) return false;
      level.renderPipeline = std::move(asset);
    }
    levels.push_back(std::move(level));
  }
  int current = 0;
  if (auto c = doc.find("current"); c != doc.end()) {
    // Stricter than the clamp in SetLevels: with two levels, a current of 2 is refused instead of
    // becoming 1.
    if (!c->is_number_integer() || c->get<int>() < 0 || c->get<int>() >= static_cast<int>(levels.size())) {
      return fail("current");
    }
    current = c->get<int>();
  }
  SetLevels(std::move(levels), current);
  return true;
}

void QualitySettings::Reset() {
  State& s = S();
  s.levels = State::Builtin();
  s.current = 0;
  s.expensive = true;
}

}  // namespace pf
