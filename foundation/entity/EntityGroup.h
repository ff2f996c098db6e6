#pragma once
// The groups of the entity service. A show names its group by the member's name.
#include <string_view>

namespace pf {
class EntityComponent;
}  // namespace pf

namespace hm {

enum class EntityGroup : int {
  Tiled = 0,
  Castle = 1,
  Troop = 2,
  Effect = 3,
  Build = 4,
  Monster = 5,
  Trial = 6,
  Heroes = 7,
  TroopPet = 8,
  Resource = 9,
  Pet = 10,
  Terrain = 11,
};

inline constexpr int kEntityGroupCount = 12;

// The member's name ("Tiled" ... "Terrain"); "" for a value outside the enumeration.
std::string_view EntityGroupName(EntityGroup group);
// Adds to the entity service every group it does not hold yet.
void AddEntityGroups(pf::EntityComponent& entity);

}  // namespace hm
