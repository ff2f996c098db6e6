/*
 * Registers the renderer on top of the inherited Renderer fields and looks up the node's
 * MeshFilter anew at each call.
 */
#include "platform/engine/MeshRenderer.h"

#include "platform/assets/ComponentFields.h"
#include "platform/core/Node.h"
#include "platform/engine/MeshFilter.h"

namespace pf {

void MeshRenderer::RegisterType() { ComponentFields::Register<MeshRenderer>("MeshRenderer").Inherit("Renderer"); }

MeshFilter* MeshRenderer::filter() const { return node() ? node()->GetComponent<MeshFilter>() : nullptr; }

}  // namespace pf
