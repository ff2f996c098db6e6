#pragma once
// One Lua UI screen of the registry: its template, scripts and 3D scene.
#include <string>

namespace hm {

struct LuaConfig {
  std::string view;
  std::string model;
  std::string ctrl;
};

class UIConfig {
 public:
  std::string m_Name;
  std::string m_SceneAssetPath;
  std::string m_AssetPath;
  LuaConfig m_LuaConfig;
  int m_iCullingMask = 0;

  // The registry's search filter: the name or template path contains the input, else the
  // first non-empty script path does. False for an empty input.
  bool Contains(const std::string& kInput) const;
};

}  // namespace hm
