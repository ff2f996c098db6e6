/*
 * Builds lists of effects with indexed parameters from JSON and lets callers change them by index.
 * Load passes the stored text to FromJson, which fills one effect at a time and hands it to Add.
 * Copying a profile clones its effects. A structural error anywhere in the document discards the
 * whole profile.
 */
#include "platform/engine/VolumeProfile.h"

#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/engine/Texture2D.h"

namespace pf {

// Both checks come before the writes, so a refused call leaves the value and the override flag as
// they were.
bool VolumeEffect::SetFloat(int index, float value, bool overrideState) {
  if (index < 0 || index >= static_cast<int>(parameters_.size())) {
    Log::Error(Cat("[VolumeProfile] Effect ", type_, " has no parameter ", index, " (it has ", parameters_.size(), ")."));
    return false;
  }
  VolumeParameter& p = parameters_[index];
  if (p.kind != VolumeParameter::Kind::Float) {
    Log::Error(Cat("[VolumeProfile] Parameter ", index, " of effect ", type_, " is not a float."));
    return false;
  }
  p.value = value;
  p.overrideState = overrideState;
  return true;
}

float VolumeEffect::GetFloat(int index) const {
  if (index < 0 || index >= static_cast<int>(parameters_.size()) ||
      parameters_[index].kind != VolumeParameter::Kind::Float) {
    Log::Error(Cat("[VolumeProfile] Effect ", type_, " has no float parameter ", index, "."));
    return 0;
  }
  return parameters_[index].value;
}

// Creates both slots up front, so FromJson fills parameters 0 and 1 in place and adds slots only
// from index 2 on.
ColorLookup::ColorLookup() : VolumeEffect("ColorLookup") {
  VolumeParameter tex;
  tex.kind = VolumeParameter::Kind::Texture;
  parameters_ = {tex, VolumeParameter{}};
}

void ColorLookup::SetTexture(std::shared_ptr<Texture> t, bool overrideState) {
  texture().texture = std::move(t);
  texture().overrideState = overrideState;
}

void ColorLookup::SetContribution(float value, bool overrideState) {
  // Values outside 0 to 1 are clamped: 1.4 is stored as 1.
  contribution().value = Mathf::Clamp01(value);
  contribution().overrideState = overrideState;
}

VolumeProfile::VolumeProfile(const VolumeProfile& other) { *this = other; }

VolumeProfile& VolumeProfile::operator=(const VolumeProfile& other) {
  // Without this test, self-assignment would clear the very list it is about to copy.
  if (this == &other) return *this;
  effects_.clear();
  // Cloning keeps changes to the copy's parameters away from the source. instanceOwner is not
  // copied; Volume::profile sets it on its new copy.
  for (const auto& e : other.effects_) effects_.push_back(e->Clone());
  return *this;
}

VolumeEffect* VolumeProfile::Effect(int index) {
  if (index < 0 || index >= count()) {
    Log::Error(Cat("[VolumeProfile] No effect ", index, " in a profile of ", count(), "."));
    return nullptr;
  }
  return effects_[index].get();
}

// The returned pointer stays valid as more effects are added, because the list holds pointers, but
// assigning another profile to this one ends it.
VolumeEffect* VolumeProfile::Add(std::unique_ptr<VolumeEffect> effect) {
  if (!effect) return nullptr;
  effects_.push_back(std::move(effect));
  return effects_.back().get();
}

bool VolumeProfile::SetFloat(int effect, int parameter, float value, bool overrideState) {
  VolumeEffect* e = Effect(effect);
  // A bad effect index is logged by Effect and a bad parameter by the effect itself, so one call
  // logs one line.
  return e && e->SetFloat(parameter, value, overrideState);
}

std::shared_ptr<VolumeProfile> VolumeProfile::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

std::shared_ptr<VolumeProfile> VolumeProfile::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  if (!text) {
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[VolumeProfile.Load] No profile at ", key));
    return nullptr;
  }
  // Text that does not parse becomes a discarded value and fails as "document". Passing the store
  // on makes textures load from the same place.
  return FromJson(nlohmann::json::parse(*text, nullptr, false), key, &store);
}

std::shared_ptr<VolumeProfile> VolumeProfile::FromJson(const nlohmann::json& doc, std::string_view source,
                                                       const ContentStore* store) {
  auto fail = [&](const std::string& what) -> std::shared_ptr<VolumeProfile> {
    Log::Error(Cat("[VolumeProfile.Load] Bad ", what, " in ", source));
    return nullptr;
  };
  if (!doc.is_object()) return fail("document");
  auto profile = std::make_shared<VolumeProfile>();
  auto effects = doc.find("effects");
  // No "effects" key is valid and gives an empty profile.
  if (effects == doc.end()) return profile;
  if (!effects->is_array()) return fail("effects");
  for (size_t i = 0; i < effects->size(); ++i) {
    const nlohmann::json& e = (*effects)[i];
    const std::string where = Cat("effect ", i);
    if (!e.is_object() || !e.contains("type") || !e["type"].is_string()) return fail(where);
    const std::string type = e["type"].get<std::string>();
    // An unknown type is not an error: it becomes a plain VolumeEffect under that name.
    std::unique_ptr<VolumeEffect> effect =
        type == "ColorLookup" ? std::make_unique<ColorLookup>() : std::make_unique<VolumeEffect>(type);
    if (auto a = e.find("active"); a != e.end()) {
      if (!a->is_boolean()) return fail(where + " active");
      effect->active = a->get<bool>();
    }
    if (auto ps = e.find("parameters"); ps != e.end()) {
      if (!ps->is_array()) return fail(where + " parameters");
      for (size_t k = 0; k < ps->size(); ++k) {
        const nlohmann::json& p = (*ps)[k];
        if (!p.is_object()) return fail(Cat(where, " parameter ", k));
        // k rises by one each time, so a single new slot is enough. The reference below is taken
        // afterwards because growing the list may move its elements.
        if (k >= effect->parameters().size()) effect->parameters().emplace_back();
        VolumeParameter& param = effect->parameters()[k];
        if (auto o = p.find("override"); o != p.end()) {
          if (!o->is_boolean()) return fail(Cat(where, " parameter ", k));
          param.overrideState = o->get<bool>();
        }
        if (auto v = p.find("value"); v != p.end()) {
          // A value for a texture slot is refused, such as one for parameter 0 of ColorLookup.
          if (!v->is_number() || param.kind != VolumeParameter::Kind::Float) return fail(Cat(where, " parameter ", k));
          param.value = v->get<float>();
        }
        if (auto t = p.find("texture"); t != p.end()) {
          if (!t->is_string()) return fail(Cat(where, " parameter ", k));
          // A texture key turns the slot into a texture slot, whatever kind it had. It is read
          // after "value", so an entry with both on a float slot passes and ends up as a texture.
          param.kind = VolumeParameter::Kind::Texture;
          const std::string key = t->get<std::string>();
          // A texture that does not load leaves null here and does not fail the profile.
          param.texture = store ? Texture2D::Load(key, *store) : Texture2D::Load(key);
        }
      }
    }
    profile->Add(std::move(effect));
  }
  return profile;
}

}  // namespace pf
