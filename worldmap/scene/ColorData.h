#pragma once
// One entry of the day/night cycle, set in the scene: how long it lasts, the colour-lookup
// texture and the indicator sprite it shows, and the lookup's strength at its start and end.
// Prefab form: {"Duration": s, "texture": key, "icon": name, "StartContribution": f,
// "EndContribution": f}; keys it does not name keep their defaults, a texture key that does
// not load leaves no texture (logged).
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace pf {
struct PrefabContext;
class Texture;
}  // namespace pf

namespace hm {

struct ColorData {
  int Duration = 0;
  std::shared_ptr<pf::Texture> texture;
  std::string icon;
  float StartContribution = 0;
  float EndContribution = 0;

  bool Read(const nlohmann::json& v, const pf::PrefabContext& ctx);
};

}  // namespace hm
