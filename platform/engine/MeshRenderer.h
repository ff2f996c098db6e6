#pragma once
// Draws the mesh of its node's MeshFilter with its materials.
#include "platform/engine/Renderer.h"

namespace pf {

class MeshFilter;

class MeshRenderer : public Renderer {
 public:
  // Prefab type "MeshRenderer": the renderer fields (after Renderer::RegisterFields).
  static void RegisterType();

  // The filter on the same node, or null.
  MeshFilter* filter() const;
};

}  // namespace pf
