/*
 * Stores a shader name with named floats, colours and texture slots, and builds such materials
 * from JSON. Load reads the text, FromJson fills the maps through the same setters callers use,
 * and Load supplies a name if the document had none. Reading an unset property gives a default and
 * adds nothing; the setters create the entry they need.
 */
#include "platform/engine/Material.h"

#include "platform/assets/ComponentFields.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/engine/Texture2D.h"

namespace pf {

Material::Material(std::string shader, std::string name) : Object(std::move(name)), shader_(std::move(shader)) {}

// The property maps are copied, so changes to the instance do not reach the source, but both still
// point at the same textures. The copy would also carry over instanceOwner, so it is reset to 0
// and the caller records the new owner.
std::shared_ptr<Material> Material::InstanceOf(const Material& source) {
  auto m = std::make_shared<Material>(source);
  m->SetName(source.name() + " (Instance)");
  m->instanceOwner = 0;
  return m;
}

std::shared_ptr<Material> Material::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

std::shared_ptr<Material> Material::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  if (!text) {
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[Material.Load] No material at ", key));
    return nullptr;
  }
  // Bad JSON gives a discarded value rather than an exception; FromJson then refuses it as not
  // being an object.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  std::shared_ptr<Material> m = FromJson(doc, key, &store);
  if (m && m->name().empty()) m->SetName(std::string(key));
  return m;
}

// Only a document that is not an object gives null. A bad section or entry is logged and skipped
// while the rest still loads. A "name" or "shader" that is not text is ignored without a log line,
// which leaves the constructor's default.
std::unique_ptr<Material> Material::FromJson(const nlohmann::json& doc, std::string_view source,
                                             const ContentStore* store) {
  if (!doc.is_object()) {
    Log::Error(Cat("[Material.Load] ", source, " is not a material object."));
    return nullptr;
  }
  auto m = std::make_unique<Material>();
  if (auto it = doc.find("name"); it != doc.end() && it->is_string()) m->SetName(it->get<std::string>());
  if (auto it = doc.find("shader"); it != doc.end() && it->is_string()) m->shader_ = it->get<std::string>();
  auto bad = [&](const std::string& what) { Log::Warning(Cat("[Material.Load] Bad ", what, " in ", source)); };
  if (auto it = doc.find("floats"); it != doc.end()) {
    if (!it->is_object()) bad("floats");
    else
      for (auto f = it->begin(); f != it->end(); ++f) {
        if (f->is_number()) m->SetFloat(f.key(), f->get<float>());
        else bad("float " + f.key());
      }
  }
  if (auto it = doc.find("colors"); it != doc.end()) {
    if (!it->is_object()) bad("colors");
    else
      for (auto c = it->begin(); c != it->end(); ++c) {
        Color col = Color::white();
        if (ComponentFields::Read(*c, col)) m->SetColor(c.key(), col);
        else bad("color " + c.key());
      }
  }
  if (auto it = doc.find("textures"); it != doc.end()) {
    if (!it->is_object()) bad("textures");
    else
      for (auto t = it->begin(); t != it->end(); ++t) {
        const nlohmann::json& slot = *t;
        if (!slot.is_object()) {
          bad("texture " + t.key());
          continue;
        }
        // The slot is made before its texture is read, so HasProperty is true for this name even
        // if the texture does not load.
        TextureSlot& s = m->Slot(t.key());
        if (auto k = slot.find("texture"); k != slot.end()) {
          if (k->is_string()) {
            s.texture = store ? Texture2D::Load(k->get<std::string>(), *store) : Texture2D::Load(k->get<std::string>());
          } else if (!k->is_null()) {
            bad("texture " + t.key());
          }
        }
        if (auto v = slot.find("scale"); v != slot.end() && !ComponentFields::Read(*v, s.scale)) bad("scale of " + t.key());
        if (auto v = slot.find("offset"); v != slot.end() && !ComponentFields::Read(*v, s.offset)) bad("offset of " + t.key());
      }
  }
  return m;
}

// A texture slot counts even without a texture, for example after SetTextureScale alone.
bool Material::HasProperty(std::string_view name) const {
  return floats_.count(name) || colors_.count(name) || textures_.count(name);
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) { floats_.insert_or_assign(std::string(name), value); }

Color Material::GetColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::white() : it->second;
}

void Material::SetColor(std::string_view name, Color value) { colors_.insert_or_assign(std::string(name), value); }

// Finds or creates the slot, with scale (1, 1) and no texture when new. The reference stays valid
// while other slots are added, since std::map does not move its elements.
Material::TextureSlot& Material::Slot(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
  return it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.texture;
}

// Setting null empties the slot but keeps it, along with its scale and offset.
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) { Slot(name).texture = std::move(texture); }

Vec2 Material::GetTextureScale(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2::one() : it->second.scale;
}

void Material::SetTextureScale(std::string_view name, Vec2 scale) { Slot(name).scale = scale; }

Vec2 Material::GetTextureOffset(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2::zero() : it->second.offset;
}

void Material::SetTextureOffset(std::string_view name, Vec2 offset) { Slot(name).offset = offset; }

}  // namespace pf
