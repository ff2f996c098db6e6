#pragma once
// Lets the animations of a template spawn effects by name (animation events call PlayEffect).
#include <string>
#include <string_view>

#include "foundation/entity/AnimatorData.h"
#include "foundation/utility/SerializableDictionary.h"
#include "platform/core/Component.h"

namespace hm {

class AnimatorComponents : public pf::Component {
 public:
  // Prefab field "valuePairs": [{"key": name, "value": {"EffectPath", "Root" (a path from the
  // prefab root), "Duration", "NeedBatch"}}, ...]; the first entry of a name wins.
  static void RegisterType();

  // Shows the named effect in group Effect with a fresh client id; unknown names do nothing.
  void PlayEffect(std::string_view name);
  void HideEffect(std::string_view name);

  SerializableDictionary<std::string, AnimatorData> valuePairs;
};

}  // namespace hm
