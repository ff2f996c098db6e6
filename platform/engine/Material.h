#pragma once
// A material: a shader name and a bag of properties by name (floats, colours, textures with
// their tiling and offset). The material colour is the colour property kColor, the main texture
// kMainTex. Renderers and canvas graphics share a material until they ask for their own copy.
//
// Material assets are JSON under the content root:
//   {"name": "Road", "shader": "Map/Road",
//    "floats": {"_alpha": 1}, "colors": {"_Color": "#FFFFFFFF", "_MainColor": [1, 1, 1, 0.3]},
//    "textures": {"_MainTex": {"texture": "Assets/x.png", "scale": [1, 1], "offset": [0, 0]}}}
// A texture key that does not load leaves the property without a texture (logged).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pf {

class ContentStore;
class Texture;

class Material : public Object {
 public:
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kMainTex = "_MainTex";

  explicit Material(std::string shader = "Standard", std::string name = {});
  // An instance: the same shader and properties, named "<name> (Instance)".
  static std::shared_ptr<Material> InstanceOf(const Material& source);
  Material(const Material& other) = default;

  // Null (logged) for a missing or malformed asset.
  static std::shared_ptr<Material> Load(std::string_view key);
  static std::shared_ptr<Material> Load(std::string_view key, const ContentStore& store);
  // The same from a JSON object; source names it in log lines.
  static std::unique_ptr<Material> FromJson(const nlohmann::json& doc, std::string_view source,
                                            const ContentStore* store = nullptr);

  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  bool HasProperty(std::string_view name) const;
  float GetFloat(std::string_view name) const;  // 0 when unset
  void SetFloat(std::string_view name, float value);
  int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  Color GetColor(std::string_view name) const;  // white when unset
  void SetColor(std::string_view name, Color value);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  Vec2 GetTextureScale(std::string_view name) const;  // (1, 1) when unset
  void SetTextureScale(std::string_view name, Vec2 scale);
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vec2 offset);

  Color color() const { return GetColor(kColor); }
  void SetColor(Color value) { SetColor(kColor, value); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTex, std::move(t)); }

  // Property names of each kind, sorted.
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

  // Instance id of the component that made this copy for its own use; 0 for shared materials.
  int instanceOwner = 0;

 private:
  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vec2 scale = Vec2::one();
    Vec2 offset;
  };
  TextureSlot& Slot(std::string_view name);

  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
};

}  // namespace pf
