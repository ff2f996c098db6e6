#pragma once
// The camera rig on the game's test world (tests only): the event and configuration services
// with the detail rows given as JSON, scripted input, and a rig made as the sample scene makes
// it (rig pitched, main camera child with a player camera below it, CameraData on the rig).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/time/TimerComponent.h"
#include "link/tests/GameWorld.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Screen.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/EventSubscription.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/camera/CameraData.h"
#include "worldmap/scene/GameScene.h"

namespace hm::test {

constexpr float kCameraDt = 0.02f;

// Bands without tilt: (-25, 10] near, (-40, -25] middle, (-60, -40] far.
inline const char* kPlainRows = R"({"rows": [
  {"key": "1", "value": {"camera": [10, -25], "mapground": 0, "scalingspeed": 0}},
  {"key": "2", "value": {"camera": [-25, -40], "mapground": 1, "scalingspeed": 0}},
  {"key": "3", "value": {"camera": [-40, -60], "mapground": 2, "scalingspeed": 0}}]})";

inline float Radians(float degrees) { return degrees * pf::Mathf::Deg2Rad; }

struct RigOptions {
  float pitch = 50;
  float fieldOfView = 30;
  pf::Vec3 focus{500, 0, 500};  // the rig is placed so that its focus point lies here
  int maxView = -45;
  int minView = 0;
  int defaultView = -25;
  float slideSpeed = 20;
  int cameraofffset = 20;
};

class CameraWorld : public GameWorld {
 public:
  // addServices adds further services before they wake.
  explicit CameraWorld(std::string rows = kPlainRows, RigOptions o = {},
                       const std::function<void(CameraWorld&)>& addServices = {})
      : GameWorld(kCameraDt, pf::StepLimit::Frames(400)), m_kRows(std::move(rows)) {
    QuietConsole();
    AttachInput();
    pf::Screen::Reset();
    GameScene::Instance()->Dispose();
    auto* base = Add<pf::BaseComponent>();
    const std::vector<std::string> settings = {"OnlineDB=false", "NeedLog=false"};
    base->ApplyOverrides(settings);
    events = Add<pf::EventComponent>();
    cfg = Add<GameConfigComponent>();
    timers = Add<TimerComponent>();
    cfg->SetTextAssetLoader([this](const std::string& asset, GameConfigComponent::TextLoaded done) {
      const bool table = asset.find("/db/") != std::string::npos;
      const std::string text = asset.find("stepless_map") != std::string::npos ? m_kRows : R"({"rows": []})";
      pf::MainThread::Post([done, text, table] {
        if (table) {
          done(text, "");
        } else {
          done(std::nullopt, "missing");
        }
      });
    });
    if (addServices) addServices(*this);
    Wake();
    cfg->LoadConfigs();
    EXPECT_TRUE(StepUntil([this] { return cfg->IsInit(); }));
    MakeRig(o);
    m_kSelect = pf::EventSubscription(*events, SelectMapTroop::EventId,
                                      pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                        selected.push_back(static_cast<SelectMapTroop&>(e).Gid());
                                      }));
    m_kDistance = pf::EventSubscription(*events, CameraDistanceArgs::EventId,
                                        pf::EventHandler(this, [this](void*, pf::BaseEventArgs&) { ++distances; }));
  }
  ~CameraWorld() { GameScene::Instance()->Dispose(); }

  void MakeRig(const RigOptions& o) {
    rig = pf::Node::Create("CameraRig");
    const pf::Quat rotation = pf::Quat::Euler(o.pitch, 0, 0);
    rig->transform()->SetPositionAndRotation(
        CameraController::GetPosition(rotation, o.focus, static_cast<float>(o.cameraofffset)), rotation);
    data = rig->AddComponent<CameraData>();
    data->maxView = o.maxView;
    data->minView = o.minView;
    data->defaultView = o.defaultView;
    data->slideSpeed = o.slideSpeed;
    data->cameraofffset = o.cameraofffset;
    pf::Node* mainNode = pf::Node::Create("Main Camera", rig);
    mainNode->SetTag("MainCamera");
    main = mainNode->AddComponent<pf::Camera>();
    main->fieldOfView = o.fieldOfView;
    player = pf::Node::Create("PlayerCamera", mainNode)->AddComponent<pf::Camera>();
    camera = rig->AddComponent<CameraController>();
    camera->m_kMainCamera = main;
    camera->m_kPlayerCamera = player;
    camera->m_kMainCameraData = data;
    camera->Init(0);
  }

  // The configuration loaded again with other detail rows.
  void Reload(std::string rows) {
    m_kRows = std::move(rows);
    cfg->UnInit();
    cfg->LoadConfigs();
    EXPECT_TRUE(StepUntil([this] { return cfg->IsInit(); }));
  }

  // View distance and camera local z at once, without tilt or events.
  void SetView(float v) { camera->SetCameraLocalPositionZ(v, false, false, 0); }

  // Plays a script of steps (the JSON of the "steps" list) to its end, then two more frames.
  void Play(const std::string& steps) {
    pf::InputScript script;
    ASSERT_TRUE(script.Parse(R"({"steps": )" + steps + "}", "test"));
    script.Start(*this);
    ASSERT_TRUE(StepUntil([&] { return script.state() == pf::InputScript::State::Done; }));
    Frames(2);
  }

  pf::Vec3 Ground(pf::Vec2 screen) const { return camera->ScreenToMapPoint(pf::Vec3(screen)); }
  static pf::Vec2 Centre() {
    return {static_cast<float>(pf::Screen::width()) / 2, static_cast<float>(pf::Screen::height()) / 2};
  }

  pf::EventComponent* events = nullptr;
  GameConfigComponent* cfg = nullptr;
  TimerComponent* timers = nullptr;
  pf::Node* rig = nullptr;
  CameraData* data = nullptr;
  pf::Camera* main = nullptr;
  pf::Camera* player = nullptr;
  CameraController* camera = nullptr;
  std::vector<int64_t> selected;
  int distances = 0;

 private:
  std::string m_kRows;
  pf::EventSubscription m_kSelect;
  pf::EventSubscription m_kDistance;
};

// |a - b| in x and z.
inline float FlatDistance(pf::Vec3 a, pf::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace hm::test
