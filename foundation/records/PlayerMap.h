#pragma once
// The player model's keyed maps: text keys, insertion order, a replaced entry keeps its place.
#include <string>

#include "foundation/utility/SerializableDictionary.h"

namespace hm {

template <typename V>
using PlayerMap = SerializableDictionary<std::string, V>;

}  // namespace hm
