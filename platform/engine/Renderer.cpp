#include "platform/engine/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/engine/SortingLayers.h"

namespace pf {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(material));
  } else {
    sharedMaterials[0] = std::move(material);
  }
}

Material* Renderer::Own(size_t index) {
  std::shared_ptr<Material>& m = sharedMaterials[index];
  if (!m) return nullptr;
  if (m->instanceOwner != GetInstanceID()) {
    m = Material::InstanceOf(*m);
    m->instanceOwner = GetInstanceID();
  }
  return m.get();
}

Material* Renderer::material() { return sharedMaterials.empty() ? nullptr : Own(0); }

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(Own(i));
  return out;
}

bool Renderer::SetSortingLayerName(const std::string& name) {
  if (!SortingLayers::Exists(name)) {
    Log::Warning(Cat("[Renderer] Unknown sorting layer '", name, "' on ", node() ? node()->name() : this->name(), "."));
    return false;
  }
  sortingLayerName_ = name;
  return true;
}

int Renderer::sortingLayerValue() const { return SortingLayers::GetLayerValueFromName(sortingLayerName_); }

}  // namespace pf
