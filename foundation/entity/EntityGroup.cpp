/*
 * Maps group values to the names the entity service knows them by, and registers those same names,
 * so both uses share one table.
 */
#include "foundation/entity/EntityGroup.h"

#include <array>

#include "platform/framework/EntityComponent.h"

namespace hm {
namespace {

// Indexed by the enum's integer value: Trial = 6 picks the seventh name. A missing name still
// compiles and leaves an empty last entry.
constexpr std::array<std::string_view, kEntityGroupCount> kNames = {
    "Tiled", "Castle", "Troop", "Effect", "Build", "Monster",
    "Trial", "Heroes", "TroopPet", "Resource", "Pet", "Terrain",
};

}  // namespace

std::string_view EntityGroupName(EntityGroup group) {
  const int i = static_cast<int>(group);
  return i >= 0 && i < kEntityGroupCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

void AddEntityGroups(pf::EntityComponent& entity) {
  for (std::string_view name : kNames) {
    if (!entity.HasEntityGroup(name)) entity.AddEntityGroup(name);
  }
}

}  // namespace hm
