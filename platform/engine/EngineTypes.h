#pragma once
// Registers the engine's component types with the prefab loader, once: Camera, Light,
// MeshFilter, MeshRenderer, ParticleSystem, ParticleSystemRenderer, BoxCollider, Volume,
// AdditionalCameraData, Outline, Animator and VideoPlayer with their fields (see each type's
// header), and the asset types "pf.Texture2D", "pf.Material", "pf.Sprite", "pf.SpriteAtlas" and
// "pf.VideoClip"; untyped loads give textures for ".png" and ".ptex" keys, materials for ".mat",
// atlases for ".spriteatlas" and clips for ".mp4". Asset keys in fields (materials, textures,
// profiles, controllers, clips) are read from the shared content store.
//
//   {"type": "MeshRenderer", "materials": ["Assets/GameMain/Materials/Road.mat.json"],
//    "sortingLayerName": "Road", "sortingOrder": 2}
namespace pf {

class EngineTypes {
 public:
  static void Register();
};

}  // namespace pf
