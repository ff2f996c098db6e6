#include "platform/engine/MeshRenderer.h"

#include "platform/core/Node.h"
#include "platform/engine/MeshFilter.h"

namespace pf {

MeshFilter* MeshRenderer::filter() const { return node() ? node()->GetComponent<MeshFilter>() : nullptr; }

}  // namespace pf
