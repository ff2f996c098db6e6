/*
 * Reads a renderer's prefab fields and hands out its materials. The list starts out shared; Own
 * swaps an entry for a private copy the first time material() or materials() reaches it, and
 * sharedMaterials holds that copy from then on. The sorting layer is kept by name and turned into
 * a draw position on request.
 */
#include "platform/engine/Renderer.h"

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/engine/SortingLayers.h"

namespace pf {

void Renderer::RegisterFields() {
  using Json = nlohmann::json;
  ComponentFields::Describe<Renderer>("Renderer")
      .Field("enabled",
             [](Renderer& r, const Json& v) {
               bool on = true;
               if (!ComponentFields::Read(v, on)) return false;
               r.SetEnabled(on);
               return true;
             })
      .Field("materials", &Renderer::sharedMaterials,
             [](Renderer& r, const Json& v) {
               if (!v.is_array()) return false;
               // Built aside and moved in at the end, so a bad entry leaves the old materials in
               // place.
               std::vector<std::shared_ptr<Material>> list;
               for (const auto& m : v) {
                 std::shared_ptr<Material> mat;
                 if (m.is_string()) mat = Material::Load(m.get<std::string>());
                 else if (m.is_object()) mat = Material::FromJson(m, "prefab material");
                 else if (!m.is_null()) return false;
                 // A JSON null keeps its slot as an empty material, while a string or object that
                 // yields no material fails the whole field.
                 if (!m.is_null() && !mat) return false;
                 list.push_back(std::move(mat));
               }
               r.sharedMaterials = std::move(list);
               return true;
             })
      .Field("sortingLayerName", &Renderer::sortingLayerName_,
             [](Renderer& r, const Json& v) {
               if (!v.is_string() || !SortingLayers::Exists(v.get_ref<const std::string&>())) return false;
               r.sortingLayerName_ = v.get<std::string>();
               return true;
             })
      .Field("sortingOrder", &Renderer::sortingOrder);
}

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
  // The owner id tells whose copy this is. An entry marked with another id is copied again; one
  // with this renderer's id is returned as it is.
  if (m->instanceOwner != GetInstanceID()) {
    m = Material::InstanceOf(*m);
    m->instanceOwner = GetInstanceID();
  }
  return m.get();
}

Material* Renderer::material() { return sharedMaterials.empty() ? nullptr : Own(0); }

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  // Empty slots give null, so the indexes match sharedMaterials.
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

// Looked up on each call, so a name dropped from the layer list since it was set gives -1.
int Renderer::sortingLayerValue() const { return SortingLayers::GetLayerValueFromName(sortingLayerName_); }

}  // namespace pf
