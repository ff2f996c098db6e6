#include "platform/engine/EngineTypes.h"

#include <mutex>
#include <string>

#include "platform/assets/AssetType.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/engine/AdditionalCameraData.h"
#include "platform/engine/Animator.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Outline.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SortingLayers.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Volume.h"

namespace pf {
namespace {

using Json = nlohmann::json;

template <typename T>
std::function<bool(T&, const Json&)> Enabled() {
  return [](T& c, const Json& v) {
    bool on = true;
    if (!ComponentFields::Read(v, on)) return false;
    c.SetEnabled(on);
    return true;
  };
}

bool ReadMaterials(Renderer& r, const Json& v) {
  if (!v.is_array()) return false;
  std::vector<std::shared_ptr<Material>> list;
  for (const auto& m : v) {
    std::shared_ptr<Material> mat;
    if (m.is_string()) mat = Material::Load(m.get<std::string>());
    else if (m.is_object()) mat = Material::FromJson(m, "prefab material");
    else if (!m.is_null()) return false;
    if (!m.is_null() && !mat) return false;
    list.push_back(std::move(mat));
  }
  r.sharedMaterials = std::move(list);
  return true;
}

void RegisterAll() {
  Camera::RegisterType();

  ComponentFields::Describe<Renderer>("Renderer")
      .Field("enabled", Enabled<Renderer>())
      .Field("materials", std::function<bool(Renderer&, const Json&)>(ReadMaterials))
      .Field("sortingLayerName",
             [](Renderer& r, const Json& v) {
               return v.is_string() && SortingLayers::Exists(v.get_ref<const std::string&>()) &&
                      r.SetSortingLayerName(v.get<std::string>());
             })
      .Field("sortingOrder", &Renderer::sortingOrder);
  ComponentFields::Register<MeshRenderer>("MeshRenderer").Inherit("Renderer");
  ComponentFields::Register<ParticleSystemRenderer>("ParticleSystemRenderer").Inherit("Renderer");

  ComponentFields::Register<MeshFilter>("MeshFilter").Field("mesh", [](MeshFilter& f, const Json& v, const PrefabContext& ctx) {
    if (v.is_null()) {
      f.sharedMesh.reset();
      return true;
    }
    auto m = std::make_shared<Mesh>();
    if (!m->ReadJson(v, ctx.source)) return false;
    f.sharedMesh = std::move(m);
    return true;
  });

  ComponentFields::Register<Light>("Light")
      .Field("enabled", Enabled<Light>())
      .Field("cullingMask", &Light::cullingMask)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity);

  ComponentFields::Register<Outline>("Outline").Field("color", &Outline::color);

  ComponentFields::Register<ParticleSystem>("ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("loop", &ParticleSystem::loop)
      .Field("duration", &ParticleSystem::duration);

  ComponentFields::Register<BoxCollider>("BoxCollider")
      .Field("enabled", Enabled<BoxCollider>())
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Field("isTrigger", &BoxCollider::isTrigger);

  ComponentFields::Register<Volume>("Volume")
      .Field("isGlobal", &Volume::isGlobal)
      .Field("weight", &Volume::weight)
      .Field("priority", &Volume::priority)
      .Field("profile", [](Volume& vol, const Json& v, const PrefabContext& ctx) {
        std::shared_ptr<VolumeProfile> p;
        if (v.is_string()) p = VolumeProfile::Load(v.get<std::string>());
        else if (v.is_object()) p = VolumeProfile::FromJson(v, ctx.source);
        else return v.is_null() ? (vol.sharedProfile.reset(), true) : false;
        if (!p) return false;
        vol.sharedProfile = std::move(p);
        return true;
      });

  ComponentFields::Register<AdditionalCameraData>("AdditionalCameraData")
      .Field("volumeLayerMask", &AdditionalCameraData::volumeLayerMask)
      .Field("renderPostProcessing", &AdditionalCameraData::renderPostProcessing)
      .Field("renderShadows", &AdditionalCameraData::renderShadows);

  ComponentFields::Register<Animator>("Animator")
      .Field("speed", &Animator::speed)
      .Field("updateMode",
             [](Animator& a, const Json& v) {
               if (v == "Normal" || v == 0) a.updateMode = Animator::UpdateMode::Normal;
               else if (v == "UnscaledTime" || v == 1) a.updateMode = Animator::UpdateMode::UnscaledTime;
               else return false;
               return true;
             })
      .Field("controller", [](Animator& a, const Json& v, const PrefabContext& ctx) {
        std::shared_ptr<AnimatorController> c;
        if (v.is_string()) c = AnimatorController::Load(v.get<std::string>());
        else if (v.is_object()) c = AnimatorController::FromJson(v, ctx.source);
        else if (!v.is_null()) return false;
        if (!v.is_null() && !c) return false;
        a.SetController(std::move(c));
        return true;
      });

  AssetType::Register<Texture2D>("pf.Texture2D", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
    return Texture2D::FromBytes(key, bytes);
  });
  AssetType::Register<Material>("pf.Material", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
    const Json doc = Json::parse(bytes, nullptr, false);
    return Material::FromJson(doc, key);
  });
}

}  // namespace

void EngineTypes::Register() {
  static std::once_flag once;
  std::call_once(once, RegisterAll);
}

}  // namespace pf
