#pragma once
// A texture cameras render into (ARGB32, with a depth buffer of `depth` bits). Nothing is drawn.
#include <memory>
#include <string>

#include "platform/engine/Texture.h"

namespace pf {

class RenderTexture : public Texture {
 public:
  // Null (logged) for a side outside 1..kMaxSide.
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depth, std::string name = {});

  int depth() const { return depth_; }
  const char* format() const { return "ARGB32"; }

 private:
  RenderTexture(std::string name, int width, int height, int depth)
      : Texture(std::move(name), width, height), depth_(depth) {}
  int depth_;
};

}  // namespace pf
