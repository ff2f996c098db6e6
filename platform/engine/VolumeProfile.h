#pragma once
// Post-processing settings: a profile holds effects in order; each effect holds parameters in
// order, each a float or a texture with an override flag (only overridden parameters take
// effect). Effects and parameters are addressed by index, as the scenes' scripts do; an index
// outside the profile or the effect logs and changes nothing.
//
// Profile assets are JSON under the content root (or inline in a Volume's "profile" field):
//   {"effects": [{"type": "ColorLookup", "active": true,
//                 "parameters": [{"texture": "Assets/lut.ptex", "override": true},
//                                {"value": 0.5, "override": true}]},
//                {"type": "Bloom", "parameters": [{"value": 1.2}, {"value": 0.9}]}]}
// A ColorLookup effect always has its two parameters: texture (0) and contribution (1).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf {

class ContentStore;
class Texture;

struct VolumeParameter {
  enum class Kind { Float, Texture };
  Kind kind = Kind::Float;
  float value = 0;
  std::shared_ptr<Texture> texture;
  bool overrideState = false;
};

class VolumeEffect {
 public:
  explicit VolumeEffect(std::string type) : type_(std::move(type)) {}
  virtual ~VolumeEffect() = default;
  VolumeEffect(const VolumeEffect&) = default;
  virtual std::unique_ptr<VolumeEffect> Clone() const { return std::make_unique<VolumeEffect>(*this); }

  const std::string& type() const { return type_; }
  bool active = true;
  std::vector<VolumeParameter>& parameters() { return parameters_; }
  const std::vector<VolumeParameter>& parameters() const { return parameters_; }

  // Sets a float parameter and its override flag; false (logged) for an index outside the
  // effect or a texture parameter.
  bool SetFloat(int index, float value, bool overrideState = true);
  // The value of a float parameter; 0 (logged) otherwise.
  float GetFloat(int index) const;

 protected:
  std::vector<VolumeParameter> parameters_;

 private:
  std::string type_;
};

// Colour grading through a lookup texture, blended in by the contribution (0..1).
class ColorLookup : public VolumeEffect {
 public:
  ColorLookup();
  std::unique_ptr<VolumeEffect> Clone() const override { return std::make_unique<ColorLookup>(*this); }

  VolumeParameter& texture() { return parameters_[0]; }
  const VolumeParameter& texture() const { return parameters_[0]; }
  VolumeParameter& contribution() { return parameters_[1]; }
  const VolumeParameter& contribution() const { return parameters_[1]; }
  void SetTexture(std::shared_ptr<Texture> t, bool overrideState = true);
  // Clamped to 0..1.
  void SetContribution(float value, bool overrideState = true);
};

class VolumeProfile {
 public:
  VolumeProfile() = default;
  VolumeProfile(const VolumeProfile& other);
  VolumeProfile& operator=(const VolumeProfile& other);

  // Null (logged) for a missing or malformed asset.
  static std::shared_ptr<VolumeProfile> Load(std::string_view key);
  static std::shared_ptr<VolumeProfile> Load(std::string_view key, const ContentStore& store);
  static std::shared_ptr<VolumeProfile> FromJson(const nlohmann::json& doc, std::string_view source,
                                                 const ContentStore* store = nullptr);

  int count() const { return static_cast<int>(effects_.size()); }
  // Null (logged) for an index outside the profile.
  VolumeEffect* Effect(int index);
  // The first effect of type T, or null.
  template <typename T>
  T* Get() const {
    for (auto& e : effects_)
      if (auto* t = dynamic_cast<T*>(e.get())) return t;
    return nullptr;
  }
  template <typename T>
  bool TryGet(T*& out) const {
    out = Get<T>();
    return out != nullptr;
  }
  VolumeEffect* Add(std::unique_ptr<VolumeEffect> effect);
  // SetFloat on effect `effect`; false (logged) and nothing changed for either index outside.
  bool SetFloat(int effect, int parameter, float value, bool overrideState = true);

  // Instance id of the volume that made this copy for its own use; 0 for shared profiles.
  // Not copied.
  int instanceOwner = 0;

 private:
  std::vector<std::unique_ptr<VolumeEffect>> effects_;
};

}  // namespace pf
