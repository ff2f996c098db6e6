#pragma once
// Base of the components that draw something: their materials, sorting layer (by name) and
// sorting order; drawing is switched with the component's enabled flag.
//
// The materials are shared (with the template a node was copied from, or with other renderers
// of the asset) until `material()` / `materials()` is used: the renderer then makes its own
// copy of each, once, so later changes touch this renderer only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace pf {

class Material;

class Renderer : public Component {
 public:
  // Prefab fields of every renderer type ("Renderer", inherited): "enabled", "materials"
  // (material asset keys of the shared content store or inline materials, see Material),
  // "sortingLayerName", "sortingOrder".
  static void RegisterFields();

  std::vector<std::shared_ptr<Material>> sharedMaterials;
  int sortingOrder = 0;

  Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
  // Replaces the first material (adding it when there is none).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of the first material, made on first use; null without materials.
  Material* material();
  std::vector<Material*> materials();

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  // An unknown name logs a warning and leaves the layer unchanged.
  bool SetSortingLayerName(const std::string& name);
  // Draw-order position of the layer.
  int sortingLayerValue() const;

 private:
  Material* Own(size_t index);

  std::string sortingLayerName_ = "Default";
};

}  // namespace pf
