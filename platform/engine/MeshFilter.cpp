/*
 * Loads a filter's mesh from a prefab and settles who may write to it: mesh() returns the mesh as
 * it is when instanceOwner matches this filter's instance id, and otherwise puts a copy in its
 * place first.
 */
#include "platform/engine/MeshFilter.h"

#include "platform/assets/ComponentFields.h"

namespace pf {

void MeshFilter::RegisterType() {
  ComponentFields::Register<MeshFilter>("MeshFilter")
      .Field("mesh", &MeshFilter::sharedMesh, [](MeshFilter& f, const nlohmann::json& v, const PrefabContext& ctx) {
        if (v.is_null()) {
          f.sharedMesh.reset();
          return true;
        }
        // Read into a fresh mesh, so a bad document leaves the old sharedMesh in place. Its owner
        // stays 0, so the first mesh() call copies it.
        auto m = std::make_shared<Mesh>();
        if (!m->ReadJson(v, ctx.source)) return false;
        f.sharedMesh = std::move(m);
        return true;
      });
}

Mesh* MeshFilter::mesh() {
  if (!sharedMesh) {
    sharedMesh = std::make_shared<Mesh>();
    sharedMesh->instanceOwner = GetInstanceID();
  } else if (sharedMesh->instanceOwner != GetInstanceID()) {
    auto own = std::make_shared<Mesh>(*sharedMesh);
    own->SetName(sharedMesh->name() + " Instance");
    own->instanceOwner = GetInstanceID();
    sharedMesh = std::move(own);
  }
  return sharedMesh.get();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
  sharedMesh = std::move(m);
  // Stamps the mesh itself, not a copy; another filter holding it will make its own copy at its
  // next mesh() call.
  if (sharedMesh) sharedMesh->instanceOwner = GetInstanceID();
}

}  // namespace pf
