#pragma once
// Base of textures: a name and a size in pixels. Nothing is drawn; textures are data that
// materials, images and effects hold.
#include <string>

#include "platform/core/Object.h"

namespace pf {

class Texture : public Object {
 public:
  // Largest side a texture may have.
  static constexpr int kMaxSide = 8192;

  int width() const { return width_; }
  int height() const { return height_; }

  // True when both sides are within 1..kMaxSide; otherwise logs "[<who>] ..." once.
  static bool CheckSize(int width, int height, const char* who);

 protected:
  Texture(std::string name, int width, int height) : Object(std::move(name)), width_(width), height_(height) {}
  Texture(const Texture&) = default;

 private:
  int width_;
  int height_;
};

}  // namespace pf
