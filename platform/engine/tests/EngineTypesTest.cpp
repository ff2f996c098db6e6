/*
 * Checks that engine components and textures come out right when they are built from data: prefab
 * text goes through PrefabLoader and Instantiate, and asset bytes go from the content store
 * through an AssetType. The fixture registers the engine types and points the shared store at the
 * sample content, since prefabs name their assets by key in that store. Particle systems are
 * tested on nodes made directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/AssetType.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/AdditionalCameraData.h"
#include "platform/engine/Animator.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Light.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Outline.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Volume.h"

namespace pf {
namespace {

// Prefabs name assets of the shared store: the sample content for these tests.
class EngineTypesTest : public ::testing::Test {
 protected:
  EngineTypesTest() {
    EngineTypes::Register();
    // The store is shared by the whole process, so its roots are saved here and put back by the
    // destructor, which also runs when an ASSERT ends a test early.
    roots = ContentStore::Shared().Roots();
    ContentStore::Shared().SetRoots({"content"});
  }
  ~EngineTypesTest() override { ContentStore::Shared().SetRoots(roots); }
  std::vector<std::filesystem::path> roots;
  World world;
};

TEST_F(EngineTypesTest, MapTemplatesCarryTheEngineComponentsAndTheirCopiesKeepThem) {
  // Opened before parsing so that the loader's complaints are caught; only lines tagged with the
  // loader's name fail the test.
  LogCapture log;
  auto prefab = PrefabLoader::Parse(R"({"name": "Fx", "layer": 13, "components": [
      {"type": "MeshRenderer", "materials": ["Assets/GameMain/Materials/AreaLine.material.json"],
       "sortingLayerName": "Line", "sortingOrder": 7, "enabled": false},
      {"type": "Outline", "color": "#FF000080"},
      {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 2]},
      {"type": "Light", "cullingMask": 4096, "intensity": 0.5},
      {"type": "Volume", "profile": "Assets/GameMain/Volumes/WorldMap.profile.json", "priority": 2},
      {"type": "AdditionalCameraData", "volumeLayerMask": 4096},
      {"type": "Animator", "controller": "Assets/GameMain/Animators/Popup.controller.json", "updateMode": "UnscaledTime"}],
    "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false},
                                                  {"type": "ParticleSystemRenderer", "sortingOrder": 4}]}]})",
                                    "fx.prefab");
  ASSERT_NE(prefab, nullptr);
  for (const auto& l : log.Lines()) EXPECT_EQ(l.find("[PrefabLoader]"), std::string::npos) << l;
  // The checks below read the copy, so each value has to survive both parsing and instantiation.
  Node* n = Instantiate(*prefab);

  auto* r = n->GetComponent<MeshRenderer>();
  EXPECT_FALSE(r->enabled());
  EXPECT_EQ(r->sortingLayerName(), "Line");
  EXPECT_EQ(r->sortingOrder, 7);
  ASSERT_NE(r->sharedMaterial(), nullptr);
  EXPECT_EQ(r->sharedMaterial()->shader(), "Map/AreaLine");
  // This alpha, _exchange and the texture width below come from the material's asset files, not
  // from the prefab text; changing those files means changing these numbers.
  EXPECT_FLOAT_EQ(r->sharedMaterial()->GetColor("_MainColor").a, 0.3f);
  EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_exchange"), 1.0f);
  ASSERT_NE(r->sharedMaterial()->mainTexture(), nullptr);
  EXPECT_EQ(r->sharedMaterial()->mainTexture()->width(), 8);
  // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_EQ(n->GetComponent<Outline>()->color, Color(1, 0, 0, 128.0f / 255.0f));
  EXPECT_EQ(n->GetComponent<BoxCollider>()->size, Vec3(2, 2, 2));
  EXPECT_EQ(n->GetComponent<Light>()->cullingMask, 4096);
  auto* volume = n->GetComponent<Volume>();
  ASSERT_NE(volume->sharedProfile, nullptr);
  EXPECT_EQ(volume->sharedProfile->count(), 5);
  // Indices count from 0, so effect 4 is the last of the five. GetFloat gives 0 for a bad
  // parameter index, which would fail here too.
  EXPECT_FLOAT_EQ(volume->sharedProfile->Effect(4)->GetFloat(2), 0.168f);
  EXPECT_EQ(n->GetComponent<AdditionalCameraData>()->volumeLayerMask, 4096);
  auto* animator = n->GetComponent<Animator>();
  EXPECT_EQ(animator->updateMode, Animator::UpdateMode::UnscaledTime);
  ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
  // The state is named only in the controller asset, so finding it shows that the asset's contents
  // were read.
  EXPECT_TRUE(animator->HasState("Shown"));
  Node* sparks = n->Find("Sparks");
  auto* ps = sparks->GetComponent<ParticleSystem>();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(sparks->GetComponent<ParticleSystemRenderer>()->sortingOrder, 4);
}

TEST_F(EngineTypesTest, ParticleSystemsPlayStopAndClearWithTheirChildren) {
  Node* root = Node::Create("fx");
  auto* top = root->AddComponent<ParticleSystem>();
  auto* child = Node::Create("child", root)->AddComponent<ParticleSystem>();
  // True without a step of the world: playing on awake starts as soon as the component is added.
  EXPECT_TRUE(top->isPlaying()) << "plays on awake";
  top->Stop();
  EXPECT_TRUE(child->isStopped());
  EXPECT_TRUE(child->hasParticles()) << "stopping lets the particles alive live on";
  top->Clear();
  // Clear reaches the child as Stop did, and clearCount shows that it did so once.
  EXPECT_FALSE(child->hasParticles());
  EXPECT_EQ(child->clearCount(), 1);
  // False leaves the children out, so the child stays stopped.
  top->Play(false);
  EXPECT_TRUE(top->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  top->Pause();
  EXPECT_TRUE(top->isPaused());
  // The second flag also drops the living particles, which a plain Stop leaves.
  top->Stop(true, true);
  EXPECT_FALSE(top->hasParticles());
}

TEST_F(EngineTypesTest, TexturesLoadThroughTheAssetSystemTypes) {
  const AssetType& type = AssetType::Of<Texture2D>();
  EXPECT_EQ(type.FullName(), "pf.Texture2D");
  // ReadText serves for binary files as well; the result is tested before use because the key may
  // not be found.
  auto bytes = ContentStore::Shared().ReadText("Assets/GameMain/Textures/Lines/RouteFull.ptex");
  ASSERT_TRUE(bytes);
  std::unique_ptr<Object> t = type.Load("RouteFull.ptex", *bytes);
  // Load returns the base type, so the cast also proves that a texture was made.
  auto* tex = dynamic_cast<Texture2D*>(t.get());
  ASSERT_NE(tex, nullptr);
  // A gap of the dash at x = 2 beside a solid pixel at x = 1 shows that alpha survives loading.
  EXPECT_EQ(tex->GetPixel32(2, 0).a, 0) << "the dashed route texture";
  EXPECT_EQ(tex->GetPixel32(1, 0).a, 255);
}

// Untyped loads (the resource queue's) give textures for texture keys, text for the others.
TEST_F(EngineTypesTest, UntypedLoadsOfTextureKeysGiveTextures) {
  const AssetType& any = AssetType::Of<Object>();
  auto png = ContentStore::Shared().ReadText("Assets/GameMain/UI/Textures/Loading/BG_Loading1.png");
  auto raw = ContentStore::Shared().ReadText("Assets/GameMain/Textures/Lines/RouteFull.ptex");
  ASSERT_TRUE(png && raw);
  struct Case {
    const char* key;
    std::string bytes;
    bool texture;
  };
  // The keys are made up and the bytes come from real textures, so only the key can decide the
  // result: notes.txt holds texture bytes and still gives no texture.
  const Case cases[] = {
      {"Assets/UI/bg.png", *png, true},
      {"Assets/Lines/route.ptex", *raw, true},
      {"Assets/Data/notes.txt", *raw, false},
      {"Assets/Data/png", *png, false},        // no extension
      {"Assets/Data/bg.png.txt", *png, false},  // the last extension counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::unique_ptr<Object> o = any.Load(c.key, c.bytes);
    // Keys that are not textures must give an object too, only of another type.
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(dynamic_cast<Texture2D*>(o.get()) != nullptr, c.texture);
  }
}

}  // namespace
}  // namespace pf
