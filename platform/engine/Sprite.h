#pragma once
// A rectangle of a 2D texture with a pivot, as images draw it. Sprites come from atlases
// (SpriteAtlas::GetSprite) or are made at run time from a texture. The rectangle is in texture
// pixels from the lower left; the pivot is normalised within it ((0.5, 0.5) is the centre).
//
// As an asset (type "pf.Sprite") a key holds either a texture (the whole texture, centre pivot)
// or a JSON object naming one:
//   {"texture": "Assets/GameMain/UI/Textures/Bg.ptex", "rect": [0, 0, 64, 32], "pivot": [0.5, 0.5]}
// "rect" defaults to the whole texture and "pivot" to the centre.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pf {

class Texture2D;

class Sprite : public Object {
 public:
  // Null, with a "[<who>] ..." log line, for a null texture or a rectangle that is empty or
  // reaches outside the texture. The name defaults to the texture's.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        std::string name = {}, const char* who = "Sprite.Create");
  // Whether a rectangle is non-empty, finite and inside the texture.
  static bool Fits(Rect rect, const Texture2D& texture);
  // The asset form above; null (logged) when the bytes are neither.
  static std::unique_ptr<Sprite> FromBytes(std::string_view key, std::string_view bytes);

  Sprite(const Sprite& other) = default;

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  // Its own size in pixels (the rectangle's).
  Vec2 size() const { return rect_.size(); }
  // Whether its texture's pixels can be read (loaded raw pixels, not a PNG header).
  bool hasPixels() const;
  // Alpha of the pixel at a point given in 0..1 across the rectangle (clamped to it); 1 when
  // the sprite has no pixels.
  float AlphaAt(Vec2 normalized) const;

 private:
  Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot);

  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vec2 pivot_;
};

}  // namespace pf
