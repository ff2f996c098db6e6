/*
 * Reads an atlas from JSON and cuts sprites out of its one texture. The texture is loaded first
 * because rectangles are checked against its size, and without it the whole atlas is refused. A
 * bad sprite entry is only logged and skipped, and the others still load. Entries hold just a
 * name, rectangle and pivot, from which GetSprite builds the sprite.
 */
#include "platform/engine/SpriteAtlas.h"

#include <algorithm>

#include "platform/assets/ComponentFields.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"

namespace pf {

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  if (!text) {
    // A key of invalid form gets no log line here, only the null result.
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[SpriteAtlas.Load] No sprite atlas at ", key));
    return nullptr;
  }
  // Malformed text becomes a discarded value instead of an exception, and FromJson refuses it as
  // no object.
  return FromJson(nlohmann::json::parse(*text, nullptr, false), key, &store);
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::FromJson(const nlohmann::json& doc, std::string_view source,
                                                   const ContentStore* store) {
  auto t = doc.is_object() ? doc.find("texture") : doc.end();
  if (!doc.is_object() || t == doc.end() || !t->is_string()) {
    Log::Error(Cat("[SpriteAtlas.Load] ", source, " is not a sprite atlas object with a texture."));
    return nullptr;
  }
  const std::string& textureKey = t->get_ref<const std::string&>();
  // With a store given, the texture is loaded from that same store.
  std::shared_ptr<Texture2D> texture = store ? Texture2D::Load(textureKey, *store) : Texture2D::Load(textureKey);
  if (!texture) {
    Log::Error(Cat("[SpriteAtlas.Load] ", source, " refused: its texture ", textureKey, " did not load."));
    return nullptr;
  }
  std::unique_ptr<SpriteAtlas> atlas(new SpriteAtlas(std::string(source)));
  atlas->texture_ = texture;
  auto sprites = doc.find("sprites");
  // A missing list is a valid atlas without sprites, whereas a value that is not an array fails
  // the whole atlas.
  if (sprites == doc.end()) return atlas;
  if (!sprites->is_array()) {
    Log::Error(Cat("[SpriteAtlas.Load] ", source, " has no sprite list."));
    return nullptr;
  }
  for (size_t i = 0; i < sprites->size(); ++i) {
    const nlohmann::json& s = (*sprites)[i];
    auto refuse = [&](const std::string& why) {
      Log::Error(Cat("[SpriteAtlas.Load] ", source, ": sprite ", i, " refused: ", why));
    };
    auto name = s.is_object() ? s.find("name") : s.end();
    if (!s.is_object() || name == s.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
      refuse("no name.");
      continue;
    }
    Entry e{name->get<std::string>(), {}, {0.5f, 0.5f}};
    auto rect = s.find("rect");
    if (rect == s.end() || !ComponentFields::Read(*rect, e.rect)) {
      refuse(Cat("'", e.name, "' has no rect [x, y, width, height]."));
      continue;
    }
    if (auto pivot = s.find("pivot"); pivot != s.end() && !ComponentFields::Read(*pivot, e.pivot)) {
      refuse(Cat("'", e.name, "' has a malformed pivot."));
      continue;
    }
    // The same test Sprite::Create makes, done at load so that a bad rectangle is reported with
    // its source and index.
    if (!Sprite::Fits(e.rect, *texture)) {
      refuse(Cat("'", e.name, "' rectangle (", e.rect.x, ", ", e.rect.y, ", ", e.rect.width, ", ", e.rect.height,
                 ") is not inside the texture of ", texture->width(), " x ", texture->height(), "."));
      continue;
    }
    // The first accepted entry of a name wins; an earlier one that was refused does not block a
    // later one.
    if (std::any_of(atlas->entries_.begin(), atlas->entries_.end(), [&](const Entry& o) { return o.name == e.name; })) {
      refuse(Cat("'", e.name, "' is listed twice."));
      continue;
    }
    atlas->entries_.push_back(std::move(e));
  }
  return atlas;
}

// Each successful call makes a new Sprite, so asking twice for one name gives two objects on the
// same texture. An unknown name gives null without a log line.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return Sprite::Create(texture_, e.rect, e.pivot, e.name, "SpriteAtlas.GetSprite");
  return nullptr;
}

std::vector<std::string> SpriteAtlas::GetSpriteNames() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.name);
  return out;
}

}  // namespace pf
