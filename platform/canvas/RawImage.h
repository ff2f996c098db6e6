#pragma once
// A whole texture drawn in its rectangle, by name, with a UV sub-rectangle.
#include <string>

#include "platform/canvas/Graphic.h"

namespace pf {

class RawImage : public Graphic {
 public:
  Rect uvRect{0, 0, 1, 1};

  const std::string& textureName() const { return textureName_; }
  Vec2 textureSize() const { return textureSize_; }
  bool hasTexture() const { return !textureName_.empty(); }
  void SetTexture(std::string name, Vec2 size = {});
  // The rectangle takes the texture's size times the UV rectangle's.
  void SetNativeSize();

 private:
  friend class CanvasTypes;  // registers the private fields
  std::string textureName_;
  Vec2 textureSize_;
};

}  // namespace pf
