#pragma once
// The update screen: brings the downloadable content up to date through the asset system,
// then boots the client (GoStart: UI registry, Lua host, configuration tables, bad-word list)
// and hands over to the loading phase once every table is in. When the tables fail to load it
// offers a retry dialog instead of waiting for ever.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/framework/RoutineHost.h"
#include "platform/framework/UIFormLogic.h"

namespace pf {
class Addressables;
class Button;
class Node;
class Slider;
class Text;
}  // namespace pf

namespace hm {

class ProcedureUpdate;
class Timer;

class UpdateTips : public pf::UIFormLogic {
 public:
  static constexpr int milins = 1048576;
  static constexpr const char* LocalResourceFile = "local_resource.json";

  // Receives the download fraction every frame while a download runs.
  std::function<void(float)> OnDownloadPercentHasChanged;

  UpdateTips();
  ~UpdateTips() override;

  // Makes "UpdateTips" a component type of prefabs.
  static void RegisterType();

  const std::vector<std::string>& mKeys() const { return _mkeys; }

  void OnInit(const std::any& userData) override;
  void OnOpen(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
  void OnClose(bool isShutdown, const std::any& userData) override;

  void OnClick();
  void GoStart();
  void _reportHotfixDownloadPercent(float fPercent);
  void ReleaseCache();

  pf::Routine CheckUpdate();
  pf::Routine GetData();
  pf::Routine UpdateCatalog(std::vector<std::string> catalogs);
  pf::Routine UpdateResources();
  pf::Routine UpdateResources2NoTips();

  // What the screen shows.
  const std::string& Label() const { return m_kLabel; }
  float SliderValue() const { return m_fSlider; }
  bool SliderShown() const { return m_bSliderShown; }
  bool ButtonShown() const { return m_bButtonShown; }
  bool IsRetryDialogOpen() const { return m_bRetryDialogOpen; }

  // The asset system to update through (the shared one by default).
  void SetAddressables(pf::Addressables* addressables) { m_pAddressables = addressables; }
  // The "Size of this update:{0}M" label for a byte count.
  static std::string SizeLabel(int64_t bytes);
  // The percent label for a download fraction.
  static std::string PercentLabel(float fraction);

 private:
  void SetLabel(std::string text);
  void ShowSlider(bool shown);
  void SetSlider(float value);
  void ShowButton(bool shown);
  void CancelTimer();
  // The silent download's bar: fills over 8 s of real time, looping.
  void StartSilentProgressTimer();
  void OnTablesFailed();
  pf::Addressables& Assets() const;

  std::vector<std::string> _mkeys;
  pf::Ref<pf::Text> text;
  pf::Ref<pf::Slider> slider;
  pf::Ref<pf::Button> button;
  pf::Ref<pf::Node> m_kSliderNode;
  pf::Ref<pf::Node> m_kButtonNode;
  ProcedureUpdate* procedureUpdate = nullptr;
  std::shared_ptr<Timer> timer;
  pf::RoutineHost m_kRoutines;
  bool m_bDownload_30Pre = false;
  bool m_bDownload_60Pre = false;
  bool m_bDownload_90Pre = false;
  float _startetime = 0;

  pf::Addressables* m_pAddressables = nullptr;
  std::string m_kLabel;
  float m_fSlider = 0;
  bool m_bSliderShown = false;
  bool m_bButtonShown = false;
  bool m_bRetryDialogOpen = false;
  bool m_bLaunched = false;
  std::shared_ptr<bool> m_kAlive = std::make_shared<bool>(true);
};

}  // namespace hm
