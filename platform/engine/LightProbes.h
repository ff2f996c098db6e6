#pragma once
// A baked light-probe set of a scene.
#include <string>
#include <utility>

namespace pf {

class LightProbes {
 public:
  explicit LightProbes(std::string name = {}) : name(std::move(name)) {}

  std::string name;
};

}  // namespace pf
