/*
 * Builds a render texture only after its size passes the check, so a refused size gives null.
 */
#include "platform/engine/RenderTexture.h"

namespace pf {

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depth, std::string name) {
  if (!CheckSize(width, height, "RenderTexture")) return nullptr;
  return std::shared_ptr<RenderTexture>(new RenderTexture(std::move(name), width, height, depth));
}

}  // namespace pf
