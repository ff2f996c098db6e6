#pragma once
// Sets the parameters of the node's animator from the current set's entries, in order, then
// plays its animName when not empty. The type of an entry is compared in lower case: "int"
// and "float" (C locale) and "bool" (true or false in any letter case) take the third part as
// the value, "trigger" takes none. Another type is logged as an error and the later entries
// still apply; a value that does not parse skips its entry quietly, and an entry with fewer
// parts than its type needs is skipped with a warning. Reads nothing back.
// Prefab type "AnimatorAdapt".
#include <string_view>

#include "platform/engine/Animator.h"
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/AnimatorAdaptConfig.h"

namespace hm {

class AnimatorAdapt : public AdaptBase<AnimatorAdaptConfig, pf::Animator> {
 public:
  static void RegisterType();

  void ApplyConfig(const AnimatorAdaptConfig& config) override;
  void CopyProperty(AnimatorAdaptConfig& config) override;

 private:
  void ApplyParam(pf::Animator& animator, std::string_view entry);
};

}  // namespace hm
