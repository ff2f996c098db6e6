#pragma once
// The mesh a node draws. `sharedMesh` may be shared with other filters (copies of one template
// share it); `mesh()` gives this filter its own copy on first use, so writing into it (its UVs,
// a rebuild) changes this filter's mesh only.
//
// Prefab field "mesh": an inline mesh object (see Mesh::ReadJson).
#include <memory>

#include "platform/core/Component.h"
#include "platform/engine/Mesh.h"

namespace pf {

class MeshFilter : public Component {
 public:
  static void RegisterType();

  std::shared_ptr<Mesh> sharedMesh;

  // This filter's own mesh: a copy of the shared one made on first use, or a new empty mesh
  // when there is none.
  Mesh* mesh();
  // Makes `m` this filter's own mesh (as after mesh()).
  void SetMesh(std::shared_ptr<Mesh> m);
};

}  // namespace pf
