/*
 * Builds each path by putting the bare name between a fixed folder and ".prefab", without checking
 * that such an asset exists.
 */
#include "foundation/entity/AssetUtility.h"

#include "platform/core/Log.h"

namespace hm {

std::string AssetUtility::GetEntityAsset(std::string_view name) {
  return pf::Cat("Assets/GameMain/Entities/", name, ".prefab");
}
std::string AssetUtility::GetHeroEntityAsset(std::string_view name) {
  return pf::Cat("Assets/GameMain/Entities/Heroes/", name, ".prefab");
}
std::string AssetUtility::GetHeroShowEntityAsset(std::string_view name) {
  return pf::Cat("Assets/GameMain/Entities/HeroShows/", name, ".prefab");
}
// The folder here is PetShows, so "Fox" gives "Assets/GameMain/Entities/PetShows/Fox.prefab".
std::string AssetUtility::GetElementEntityAsset(std::string_view name) {
  return pf::Cat("Assets/GameMain/Entities/PetShows/", name, ".prefab");
}

}  // namespace hm
