#include "platform/engine/MeshFilter.h"

namespace pf {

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
  if (sharedMesh) sharedMesh->instanceOwner = GetInstanceID();
}

}  // namespace pf
