#pragma once
// A whole texture drawn in its rectangle, with a UV sub-rectangle. It holds the texture itself
// (its name and size then come from the texture) or, for a texture that is not loaded, only a
// name and a size.
#include <memory>
#include <string>

#include "platform/canvas/Graphic.h"

namespace pf {

class Texture;

class RawImage : public Graphic {
 public:
  Rect uvRect{0, 0, 1, 1};

  const std::string& textureName() const { return textureName_; }
  Vec2 textureSize() const { return textureSize_; }
  bool hasTexture() const { return !textureName_.empty(); }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture);
  // A texture by name only (drops a held texture).
  void SetTexture(std::string name, Vec2 size = {});
  // The rectangle takes the texture's size times the UV rectangle's.
  void SetNativeSize();

 private:
  std::shared_ptr<Texture> texture_;
  friend class CanvasTypes;  // registers the private fields
  std::string textureName_;
  Vec2 textureSize_;
};

}  // namespace pf
