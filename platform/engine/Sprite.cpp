/*
 * Makes sprites from a rectangle of a texture and reads alpha back through them. FromBytes tells
 * the two asset forms apart by their first character, gathers texture, rectangle and pivot, and
 * hands them to Create, which refuses a rectangle that fails Fits. Sprites share their texture
 * instead of copying it.
 */
#include "platform/engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/assets/ComponentFields.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/engine/Texture2D.h"

namespace pf {
namespace {

bool LooksLikeJson(std::string_view bytes) {
  const size_t i = bytes.find_first_not_of(" \t\r\n");
  // Empty or blank bytes are not JSON either and go on to the texture reader.
  return i != std::string_view::npos && bytes[i] == '{';
}

}  // namespace

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot)
    : Object(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}

bool Sprite::Fits(Rect rect, const Texture2D& texture) {
  const bool finite =
      std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
  // Touching the far edge is allowed: in a texture 64 wide, x 32 with width 32 fits and width 33
  // does not.
  return finite && rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 &&
         rect.xMax() <= static_cast<float>(texture.width()) && rect.yMax() <= static_cast<float>(texture.height());
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot, std::string name,
                                       const char* who) {
  if (!texture) {
    Log::Error(Cat("[", who, "] Sprite '", name, "' has no texture."));
    return nullptr;
  }
  // The pivot need only be finite; one outside 0..1 is accepted.
  if (!Fits(rect, *texture) || !std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
    Log::Error(Cat("[", who, "] Sprite '", name, "' rectangle (", rect.x, ", ", rect.y, ", ", rect.width, ", ",
                   rect.height, ") is not inside its texture '", texture->name(), "' of ", texture->width(), " x ",
                   texture->height(), "."));
    return nullptr;
  }
  if (name.empty()) name = texture->name();
  return std::shared_ptr<Sprite>(new Sprite(std::move(name), std::move(texture), rect, pivot));
}

std::unique_ptr<Sprite> Sprite::FromBytes(std::string_view key, std::string_view bytes) {
  std::shared_ptr<Texture2D> texture;
  std::optional<Rect> rect;
  Vec2 pivot{0.5f, 0.5f};
  if (LooksLikeJson(bytes)) {
    // With exceptions off, malformed text gives a discarded value, which is no object and ends in
    // the error below.
    const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
    auto t = doc.is_object() ? doc.find("texture") : doc.end();
    if (!doc.is_object() || t == doc.end() || !t->is_string()) {
      Log::Error(Cat("[Sprite.Load] ", key, " is not a sprite object with a texture."));
      return nullptr;
    }
    texture = Texture2D::Load(t->get<std::string>());
    if (!texture) return nullptr;
    if (auto r = doc.find("rect"); r != doc.end()) {
      Rect value;
      if (!ComponentFields::Read(*r, value)) {
        Log::Error(Cat("[Sprite.Load] ", key, " has a malformed rect."));
        return nullptr;
      }
      rect = value;
    }
    if (auto p = doc.find("pivot"); p != doc.end() && !ComponentFields::Read(*p, pivot)) {
      Log::Error(Cat("[Sprite.Load] ", key, " has a malformed pivot."));
      return nullptr;
    }
  } else {
    texture = Texture2D::FromBytes(key, bytes);
    if (!texture) return nullptr;
  }
  // The default rectangle needs the texture's size, so it can be filled in only after loading.
  const Rect r = rect.value_or(Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
  std::shared_ptr<Sprite> s = Create(std::move(texture), r, pivot, std::string(key), "Sprite.Load");
  // A shared pointer cannot give up its object to a unique one, so the result is a copy that
  // shares the texture.
  return s ? std::make_unique<Sprite>(*s) : nullptr;
}

bool Sprite::hasPixels() const { return texture_ && texture_->isReadable() && BytesPerPixel(texture_->format()) > 0; }

float Sprite::AlphaAt(Vec2 normalized) const {
  if (!hasPixels()) return 1.0f;
  const float u = Mathf::Clamp01(normalized.x), v = Mathf::Clamp01(normalized.y);
  const int x0 = static_cast<int>(std::floor(rect_.x)), y0 = static_cast<int>(std::floor(rect_.y));
  // First and last pixels the rectangle touches: x 10 with width 4 gives 10 to 13. At u = 1 the
  // position is 14, which the clamp brings back to 13 so that a neighbouring sprite's pixel is not
  // read.
  const int x1 = static_cast<int>(std::ceil(rect_.xMax())) - 1, y1 = static_cast<int>(std::ceil(rect_.yMax())) - 1;
  const int x = std::clamp(static_cast<int>(std::floor(rect_.x + u * rect_.width)), x0, x1);
  const int y = std::clamp(static_cast<int>(std::floor(rect_.y + v * rect_.height)), y0, y1);
  return texture_->GetPixel(x, y).a;
}

}  // namespace pf
