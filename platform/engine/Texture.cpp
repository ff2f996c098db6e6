/*
 * Checks a requested texture size against one shared limit and logs the refusal under the caller's
 * own tag.
 */
#include "platform/engine/Texture.h"

#include "platform/core/Log.h"

namespace pf {

bool Texture::CheckSize(int width, int height, const char* who) {
  if (width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide) return true;
  Log::Error(Cat("[", who, "] Texture size ", width, " x ", height, " is outside 1 to ", kMaxSide, "."));
  return false;
}

}  // namespace pf
