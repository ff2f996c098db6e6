#pragma once
// The start scene: the orientation adapt manager first; one node carrying GameEntry, every
// framework service in slot order, then the game services in slot order, the resource queue,
// the Lua host and the UI event system; with the UI groups, entity groups and sound groups the
// game opens things in, and every phase added to the phase service (entrance: ProcedureFlash).
// It first loads the layer and quality settings from the shared content store.
#include <filesystem>
#include <string>
#include <vector>

namespace pf {
class Node;
class World;
}  // namespace pf

namespace hm {

class BadWordsComponent;

class StartScene {
 public:
  // Content assets the scene reads before anything else: layer names and sorting layers, and
  // the quality levels with their render-pipeline settings.
  static constexpr const char* kLayerSettingsAsset = "Settings/Layers.json";
  static constexpr const char* kQualitySettingsAsset = "Settings/Quality.json";

  struct Options {
    std::filesystem::path dataFolder;  // preferences, saved account, logs
    std::filesystem::path settingsFile;  // base settings and hosts; empty: defaults
    std::vector<std::string> overrides;  // "Name=Value" base settings
  };

  // Builds the scene in the world's active scene; null (logged) when the settings are bad.
  static pf::Node* Build(pf::World& world, const Options& options);
  // Registers the component types of the forms this client opens (once per process).
  static void RegisterFormTypes();
  // Adds the Lua exports of the libraries above ui/lua, or beside it, to every Lua state the
  // host makes (once per process).
  static void InstallLuaExports();
  // Applies the settings file: base settings and "Hosts" {"Account", "Config"}.
  static bool ApplySettingsFile(const std::filesystem::path& file, std::vector<std::string>& baseItems);

  static BadWordsComponent& BadWords();
};

}  // namespace hm
