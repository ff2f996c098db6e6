/*
 * Connects the engine's component and asset types to the loaders through a single registration
 * pass. Components register themselves through their own static methods; asset types are
 * registered here, each with a function that turns a key and raw bytes into an object. File
 * extensions are then mapped to the registered asset type, which serves loads that name no type.
 * Repeated calls to Register have no further effect.
 */
#include "platform/engine/EngineTypes.h"

#include <mutex>
#include <string>

#include "platform/assets/AssetType.h"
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
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/VideoClip.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/engine/Volume.h"

namespace pf {
namespace {

void RegisterAll() {
  Camera::RegisterType();
  Renderer::RegisterFields();
  MeshRenderer::RegisterType();
  ParticleSystemRenderer::RegisterType();
  MeshFilter::RegisterType();
  Light::RegisterType();
  Outline::RegisterType();
  ParticleSystem::RegisterType();
  BoxCollider::RegisterType();
  Volume::RegisterType();
  AdditionalCameraData::RegisterType();
  Animator::RegisterType();
  VideoPlayer::RegisterType();

  // The returned reference is kept because the extension calls below need it.
  const AssetType& texture = AssetType::Register<Texture2D>(
      "pf.Texture2D", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
        return Texture2D::FromBytes(key, bytes);
      });
  AssetType::RegisterExtension(".png", texture);
  AssetType::RegisterExtension(".ptex", texture);
  const AssetType& material = AssetType::Register<Material>(
      "pf.Material", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
        // With exceptions turned off, malformed text gives a discarded JSON value instead of
        // throwing, so FromJson has to cope with one. The atlas and clip loaders work the same
        // way.
        return Material::FromJson(nlohmann::json::parse(bytes, nullptr, false), key);
      });
  AssetType::RegisterExtension(".mat", material);
  // No extension is mapped to sprites: ".png" already belongs to textures, so a sprite has to be
  // asked for by type.
  AssetType::Register<Sprite>("pf.Sprite", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
    return Sprite::FromBytes(key, bytes);
  });
  const AssetType& atlas = AssetType::Register<SpriteAtlas>(
      "pf.SpriteAtlas", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
        return SpriteAtlas::FromJson(nlohmann::json::parse(bytes, nullptr, false), key);
      });
  AssetType::RegisterExtension(".spriteatlas", atlas);
  const AssetType& clip = AssetType::Register<VideoClip>(
      "pf.VideoClip", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
        return VideoClip::FromJson(nlohmann::json::parse(bytes, nullptr, false), key);
      });
  AssetType::RegisterExtension(".mp4", clip);
}

}  // namespace

void EngineTypes::Register() {
  static std::once_flag once;
  // Concurrent callers wait until the first has finished. If RegisterAll throws, the flag stays
  // unset and the next call runs it again from the top.
  std::call_once(once, RegisterAll);
}

}  // namespace pf
