#pragma once
// The registry of the Lua UI screens: an asset mapping screen name -> UIConfig, loaded from
// AssetPath before Lua boots. Asset form (JSON):
//   {"m_kUICfgMap": {"LoginUI": {"m_AssetPath": "...", "m_SceneAssetPath": "",
//                                "m_LuaConfig": {"view": "...", "model": "", "ctrl": ""},
//                                "m_iCullingMask": 32}, ...}}
// The key is the screen's name. Malformed entries are logged and left out.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "ui/link/UIConfig.h"

namespace pf {
class ContentStore;
}

namespace hm {

class UIConfigManager : public pf::Object {
 public:
  static constexpr std::string_view AssetPath = "Assets/GameMain/Configs/UIConfig.asset";

  UIConfigManager() : pf::Object("UIConfig") {}

  // The loaded registry (set by the update screen; null until then or once destroyed).
  static UIConfigManager* Instance();
  static void SetInstance(UIConfigManager* manager);

  // Null when the screen is not registered.
  const UIConfig* GetConfig(const std::string& key) const;
  // Adds when the key is new and the entry verifies (without file checks).
  void AddUIConfig(const std::string& key, const UIConfig& value);
  // Name, template path and view script are set; with bCheckFile the template and the view
  // script also exist in the content.
  static bool ConfigVerify(const UIConfig& config, bool bCheckFile);
  // The key of the registry asset in the content (data folder + "/GameMain/Configs/UIConfig.asset").
  static std::string AssetFullPath();
  // The registry is saved by the authoring tools; nothing happens at run time.
  void SaveAsset() {}

  const std::map<std::string, UIConfig>& configs() const { return m_kUICfgMap; }

  // Null (and a log line) when the text is not a registry.
  static std::unique_ptr<UIConfigManager> Parse(std::string_view text, std::string_view source);
  // Makes the asset system load AssetPath as this type.
  static void RegisterAssetType();
  // Content the file checks look in (default: ContentStore::Shared()).
  static void SetContent(const pf::ContentStore* store);

 private:
  std::map<std::string, UIConfig> m_kUICfgMap;
};

}  // namespace hm
