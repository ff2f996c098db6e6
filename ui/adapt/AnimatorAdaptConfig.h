#pragma once
// Property set of AnimatorAdapt: parameters as "type|name|value" ("int", "float", "bool";
// "trigger|name" without a value) and the state played after them (none when empty).
#include <string>
#include <vector>

namespace hm {

struct AnimatorAdaptConfig {
  std::vector<std::string> animParams;
  std::string animName;

  template <class V>
  void Visit(V& v) {
    v("animParams", animParams);
    v("animName", animName);
  }
};

}  // namespace hm
