#pragma once
// Template paths of entity assets from a bare asset name.
#include <string>
#include <string_view>

namespace hm {

class AssetUtility {
 public:
  static std::string GetEntityAsset(std::string_view name);
  static std::string GetHeroEntityAsset(std::string_view name);
  static std::string GetHeroShowEntityAsset(std::string_view name);
  static std::string GetElementEntityAsset(std::string_view name);
};

}  // namespace hm
