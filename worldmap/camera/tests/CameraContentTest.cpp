/*
 * Checks the camera rig against the sample content and through its Lua export. The first two tests
 * build the rig from the season scene with SampleRig, which replaces the rig of the test world,
 * and use the detail rows read from disk. The third keeps the world's own rig and drives it by
 * scripts run in a real Lua host. CameraWorld supplies the surroundings in all three, and the
 * content paths are relative, so the tests have to run from the directory that holds content.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "ui/lua/LuaHost.h"
#include "foundation/definition/GameDef.h"
#include "platform/engine/AdditionalCameraData.h"
#include "platform/lua/LuaStack.h"
#include "worldmap/camera/tests/CameraWorld.h"

namespace hm::test {
namespace {

// A file that cannot be opened gives an empty string, not an error; the callers' checks have to
// catch it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char* kScene = "content/Assets/GameMain/Scenes/SeasonScene.morva";
const char* kRows = "content/Assets/GameMain/Configs/db/en_US/stepless_map.txt";

// The sample rig of the season scene, live in w in place of the world's own rig.
CameraController* SampleRig(CameraWorld& w, std::unique_ptr<pf::Node>& templ) {
  // The types are registered before the loader runs, as it builds components from the type names
  // in the scene data.
  pf::Camera::RegisterType();
  pf::AdditionalCameraData::RegisterType();
  CameraController::RegisterType();
  // The last argument turns exceptions off: broken or empty text gives a discarded value, which
  // fails the object check below instead of throwing.
  const nlohmann::json doc = nlohmann::json::parse(ReadFile(kScene), nullptr, false);
  EXPECT_TRUE(doc.is_object() && doc["roots"].is_array());
  if (!doc.is_object() || !doc["roots"].is_array()) return nullptr;
  // Points into doc, so it may be used only while doc lives, which is until the function returns.
  const nlohmann::json* rigRoot = nullptr;
  for (const nlohmann::json& root : doc["roots"])
    if (root.value("name", "") == "CameraRig") rigRoot = &root;
  EXPECT_NE(rigRoot, nullptr);
  if (!rigRoot) return nullptr;
  // The template goes to the caller, who keeps it for the length of the test; the live rig is a
  // separate instance of it.
  templ = pf::PrefabLoader::FromJson(*rigRoot, kScene);
  if (!templ) return nullptr;
  // The old rig goes first, so that the new one can become CameraController::Instance, which the
  // first test checks. After this w.rig must not be used.
  pf::DestroyImmediate(w.rig);
  pf::Node* rig = pf::Instantiate(*templ);
  return rig ? rig->GetComponent<CameraController>() : nullptr;
}

TEST(CameraContentTest, TheSeasonSceneCarriesTheRig) {
  CameraWorld w(ReadFile(kRows));
  std::unique_ptr<pf::Node> templ;
  CameraController* rig = SampleRig(w, templ);
  // ASSERT is used where the following lines dereference the pointer; EXPECT would go on and
  // crash.
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(CameraController::Instance(), rig);
  const CameraData* data = rig->m_kMainCameraData.Get();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->cameraofffset, 20);
  EXPECT_EQ(data->maxView, -45);
  EXPECT_EQ(data->minView, 0);
  // The only number here that differs from the class default, which is 0, so it shows that the
  // scene values are really read.
  EXPECT_EQ(data->defaultView, -20);
  EXPECT_EQ(data->slideSpeed, 20.0f);
  ASSERT_EQ(data->cameraAnimate.size(), 2u);
  EXPECT_EQ(data->cameraAnimate[0].animName, "maincity");
  EXPECT_EQ(data->cameraAnimate[1].animName, "cloud");
  EXPECT_EQ(data->cameraAnimate[0].cameraofffset, pf::Vec3(0, 12.3f, -10.3f));
  EXPECT_EQ(data->cameraAnimate[0].cameraQuater, pf::Quat::Euler(40, 0, 0));
  ASSERT_NE(rig->MainCamera(), nullptr);
  EXPECT_EQ(rig->MainCamera()->fieldOfView, 30.0f);
  EXPECT_TRUE(rig->MainCamera()->node()->CompareTag("MainCamera"));
  ASSERT_NE(rig->PlayerCamera(), nullptr);
  // The three cameras are compared to catch a scene where two fields name the same camera.
  EXPECT_NE(rig->PlayerCamera(), rig->MainCamera());
  ASSERT_NE(rig->UICamera(), nullptr);
  EXPECT_NE(rig->UICamera(), rig->MainCamera());
  ASSERT_NE(rig->m_kPlayerCameraPipelineData.Get(), nullptr);
  // The pipeline data has to sit on the player camera's own node, not merely exist.
  EXPECT_EQ(rig->m_kPlayerCameraPipelineData->node(), rig->PlayerCamera()->node());
  // The cloud pose is reached and left within the transition.
  const AnimateData& cloud = data->cameraAnimate[1];
  EXPECT_LE(cloud.moveTime, GameDef::CloudCameraTime);
  EXPECT_LE(GameDef::CloudCameraTime + cloud.backtime, GameDef::CloudTotalTime);
  EXPECT_GT(data->cameraAnimate[0].backtime, 0.0f);
  // The angle is recovered from a quaternion, which costs a little precision, hence the tolerance.
  EXPECT_NEAR(rig->Rotation().eulerAngles().x, 50, 1e-3);
  EXPECT_TRUE(rig->MainCamera()->node()->IsChildOf(*rig->node()));

  // Entering the map: view 0 is not near view, so touches and view reports run from the start.
  rig->Init(0);
  // A duration of 0 applies the view at once, so the checks below need no frames to pass.
  rig->SetCameraLocalPositionZ(0, true, true, 0);
  EXPECT_FALSE(rig->IsNearView());
  EXPECT_EQ(rig->MainCamera()->farClipPlane, CameraController::kNearFarClip);

  // A copy of the rig names its own cameras and carries the camera data.
  pf::Node* copy = pf::Instantiate(*rig->node());
  // References inside the rig must be redirected when it is copied. If they were taken over as
  // they are, the copy would steer the cameras of the first rig, so the checks look at whose child
  // or node each one is.
  auto* copied = copy->GetComponent<CameraController>();
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied->MainCamera(), nullptr);
  EXPECT_TRUE(copied->MainCamera()->node()->IsChildOf(*copy));
  ASSERT_NE(copied->m_kMainCameraData.Get(), nullptr);
  EXPECT_EQ(copied->m_kMainCameraData->node(), copy);
  EXPECT_EQ(copied->m_kMainCameraData->cameraAnimate.size(), 2u);
}

TEST(CameraContentTest, TheSampleDetailRowsCoverTheZoomRange) {
  CameraWorld w(ReadFile(kRows));
  std::unique_ptr<pf::Node> templ;
  CameraController* rig = SampleRig(w, templ);
  ASSERT_NE(rig, nullptr);
  const int maxView = rig->m_kMainCameraData->maxView;
  bool ground0 = false, ground1 = false, far = false;
  // Walks in whole steps from 10 down to 5 beyond the far limit; with maxView -45 that is -50.
  // Every distance must find a row, including those outside the zoom range.
  for (int d = 10; d >= maxView - 5; --d) {
    const StepLess* row = rig->GetStepLess(static_cast<float>(d));
    ASSERT_NE(row, nullptr) << d;
    // The fallback -1 sets none of the three flags, so a row without this key cannot pass as
    // ground level 0.
    const int g = row->Level("mapground", -1);
    // The flags collect over the whole walk: one distance each with level 0, level 1 and level 2
    // or more is enough.
    ground0 |= g == 0;
    ground1 |= g == 1;
    far |= g >= 2;
  }
  EXPECT_TRUE(ground0 && ground1 && far);
  const char* keys[] = {"mapground", "scalingspeed", "camerarotate", "team",      "1",          "monster",
                        "mountainshowtype", "areaLine", "controlArea", "minimap", "mapIconScale", "clickResponseType",
                        "occupyArea", "switcheffective", "tiles", "3", "104", "105", "10101"};
  // Without this an empty table would pass, because the loop below would check nothing.
  ASSERT_GT(w.cfg->GetAllStep().Count(), 0);
  for (const auto& [key, row] : w.cfg->GetAllStep()) {
    // Compares with end() instead of reading a level, so a key that is present with the value 0
    // counts.
    for (const char* k : keys) EXPECT_NE(row.stepless.find(k), row.stepless.end()) << "row " << key << " lacks " << k;
  }
}

TEST(CameraContentTest, LuaReadsTheRigThroughItsExport) {
  CameraController::RegisterType();
  CameraWorld w;
  w.SetView(-30);
  pf::ContentStore store;
  store.AddRoot("content");
  // The catalog exists only in memory, while the script folder it lists is looked up under the
  // content root.
  store.RegisterMemory("catalog.json", R"({"id": "main", "version": "1",
      "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
  pf::Addressables assets(store);
  assets.LoadContentCatalogAsync("catalog.json").WaitForCompletion();
  // Set before InitAsync, so the host has its source of scripts when it starts.
  LuaHost::SetAssetSystem(&assets);
  pf::Node* framework = pf::Node::Create("GameFramework");
  LuaHost* host = framework->AddComponent<LuaHost>();
  GameEntry::SetLuaComp(host);
  ASSERT_TRUE(host->InitAsync());

  // Gives the first result of a script as a string, so numbers, booleans and lists can all be
  // compared as text.
  auto run = [&](const char* code) { return host->DoString(code, "t").First().ToString(); };
  // The view -30 was set from C++ above, so this shows that Lua sees the live rig.
  EXPECT_EQ(run("local C = CS.CameraController local p = C.ScreenURight "
                "return string.format('%g,%g,%g,%g', p.x, p.y, p.z, C.Instance.ViewDistance)"),
            "1920,1080,0,-30");
  EXPECT_EQ(run("local c = CS.CameraController.Instance c.ViewDistance = -12 "
                "return tostring(c:GetDefaultView()) .. ',' .. tostring(c.IsNearView)"),
            "-25,false");
  // The opposite direction: the value written by the script has arrived in the C++ object.
  EXPECT_EQ(w.camera->ViewDistance(), -12.0f);
  EXPECT_EQ(run("local c = CS.CameraController.Instance local row = c:GetStepLess(-30) "
                "return row.id .. ',' .. row.camera[1] .. ',' .. row.stepless.mapground"),
            "2,-25,1");
  // The expected cell is taken from the rig itself, so the test covers only the passing of both
  // numbers and their order.
  EXPECT_EQ(run("local t = CS.CameraController.Instance:Camera2GroundTile() return t[1] .. ',' .. t[2]"),
            pf::Cat(w.camera->Camera2GroundTile()[0], ",", w.camera->Camera2GroundTile()[1]));

  // Moves, poses and 3D UI scene poses from Lua, callbacks included.
  w.data->cameraAnimate = {AnimateData{"maincity", -8, {0, 12, -10}, pf::Quat::Euler(40, 0, 0), 0.1f, 0.1f}};
  // done is a global on purpose: the callback raises it during later frames, and a separate script
  // reads it. The value 1 shows that the callback ran exactly once.
  run("done = 0 local c = CS.CameraController.Instance "
      "c:MoveToTarget({x = 505, y = 0, z = 505}, 0.1, -1, function() done = done + 1 end, true)");
  // Gives the move of 0.1 seconds time to finish before the counter is read.
  w.Frames(10);
  EXPECT_EQ(run("return tostring(done)"), "1");
  EXPECT_EQ(run("local c = CS.CameraController.Instance c:MoveTo(c.Camera2GroundPos, 'maincity', true, false) "
                "return tostring(c:ContainsCameraData('maincity'))"),
            "true");
  pf::Node* pose = pf::Node::Create("Pose");
  pose->transform()->SetPosition({100, 20, 100});
  lua_State* L = LuaHost::GetLuaState()->L();
  // Pushed by hand and stored as a global, so that the script below can name the node in its pose
  // table.
  pf::LuaStack<pf::Node*>::Push(L, pose);
  lua_setglobal(L, "poseNode");
  // m_CameraPos is given as a node, which takes the second branch of the lookup in PoseOf. m_kRoot
  // is left out and arrives as an empty reference.
  run("local c = CS.CameraController.Instance "
      "c:Enter3DSceneUI({m_kUIPositionName = 'MainUI', m_CameraPos = poseNode, m_fFOV = 45, "
      "m_fNearClipPlane = 0.1, m_fFarClipPlane = 300}, true)");
  EXPECT_TRUE(w.camera->In3DScene());
  EXPECT_EQ(w.camera->Position(), pf::Vec3(100, 20, 100));
  EXPECT_EQ(w.main->fieldOfView, 45.0f);

  // Taken down in reverse: the global pointer to the host is dropped before the node that carries
  // the host is destroyed. The asset system is cleared last, since assets is a local that ends
  // with this test.
  GameEntry::SetLuaComp(nullptr);
  pf::DestroyImmediate(framework);
  LuaHost::SetAssetSystem(nullptr);
}

}  // namespace
}  // namespace hm::test
