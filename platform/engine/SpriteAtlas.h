#pragma once
// Named sprites over one texture. GetSprite hands out a new Sprite for every call (callers that
// want one object per name keep it themselves) and null for a name the atlas lacks.
//
// Atlas assets (type "pf.SpriteAtlas") are JSON:
//   {"texture": "Assets/GameMain/UI/Atlas/Login.ptex",
//    "sprites": [{"name": "pic_server_00", "rect": [0, 0, 32, 32], "pivot": [0.5, 0.5]}, ...]}
// "rect" is [x, y, width, height] in texture pixels from the lower left; "pivot" is optional
// (the centre). A texture that does not load refuses the atlas. A sprite without a name, with a
// malformed or empty rectangle or one reaching outside the texture, or whose name came before,
// is refused with a log line; the others load.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pf {

class ContentStore;
class Sprite;
class Texture2D;

class SpriteAtlas : public Object {
 public:
  // Null (logged) for a missing or malformed asset; textures come from the same store.
  static std::shared_ptr<SpriteAtlas> Load(std::string_view key);
  static std::shared_ptr<SpriteAtlas> Load(std::string_view key, const ContentStore& store);
  // The same from a JSON document; source names it in log lines and names the atlas.
  static std::unique_ptr<SpriteAtlas> FromJson(const nlohmann::json& doc, std::string_view source,
                                               const ContentStore* store = nullptr);

  SpriteAtlas(const SpriteAtlas& other) = default;

  // A new sprite named `name`, or null.
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
  int spriteCount() const { return static_cast<int>(entries_.size()); }
  // Sprite names in the asset's order.
  std::vector<std::string> GetSpriteNames() const;
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

 private:
  struct Entry {
    std::string name;
    Rect rect;
    Vec2 pivot;
  };
  explicit SpriteAtlas(std::string name) : Object(std::move(name)) {}

  std::shared_ptr<Texture2D> texture_;
  std::vector<Entry> entries_;
};

}  // namespace pf
