#pragma once
// Entity handling shared by the cell's display and troop sources: shown checks, hiding by id,
// new client ids, and the troop status-data integers.
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/entity/TroopData.h"
#include "platform/framework/EntityComponent.h"

namespace hm::tiled {

// Whether the entity of id is shown or loading.
bool IsShown(const pf::EntityComponent* entities, int id);
// Hides the entity when shown; the id becomes 0 either way.
void HideShown(int& id);
// A new client id from the serial counter.
int NewId();
// An integer of the troop's status data, read from a number or its decimal text; absent, not
// an integer or not finite gives nullopt.
std::optional<int64_t> StatusLong(const TroopData& troop, std::string_view key);

}  // namespace hm::tiled
