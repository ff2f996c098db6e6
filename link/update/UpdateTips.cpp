/*
 * Takes the client from the update check to the start of the game. Opening the form runs
 * CheckUpdate, which loads and updates the catalogs and asks for the download size; that size
 * leads to an immediate start, a silent download or a wait for the button. These paths meet in
 * GoStart, which begins loading the configuration tables, and OnUpdate then polls them and enters
 * launch once they are in. The work is spread over coroutines, so each one holds a weak copy of
 * m_kAlive and checks it after waiting, before it touches the form again.
 */
#include "link/update/UpdateTips.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameStatusArgs.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/text/BadWordsComponent.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimerComponent.h"
#include "link/procedure/ProcedureUpdate.h"
#include "link/update/AddresConfigAsset.h"
#include "link/update/UpdateServices.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ComponentFields.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/ProcedureComponent.h"
#include "ui/link/GUILink.h"
#include "ui/link/GUILinkExtension.h"

namespace hm {
namespace {

void Report(GameStatus status) { GameStatusArgs::Report(GameEntry::Event(), nullptr, status); }

double RealTimeSinceStartup() {
  pf::World* world = pf::World::Current();
  return world != nullptr ? world->clock().realtimeSinceStartup() : 0.0;
}

// An invalid handle counts as finished, so the wait loops cannot spin forever on an operation that
// has no state to report.
bool Finished(const pf::AsyncOperationHandle& h) { return !h.IsValid() || h.IsDone(); }

const char* BuildModeName(pf::Build_Mode mode) {
  switch (mode) {
    case pf::Build_Mode::Big: return "Big";
    case pf::Build_Mode::Middle: return "Middle";
    case pf::Build_Mode::Small: return "Small";
    case pf::Build_Mode::LocalFull: return "LocalFull";
  }
  return "Small";
}

// Maps the text of "local_resource.json" onto its two members; a null member counts as
// absent. Empty when it maps, else the reason (for the log line after the file's key).
std::string ReadLocalResource(const std::string& text, std::string& version, std::vector<std::string>& localData) {
  // Exceptions are off, so broken JSON arrives as a non-object and is reported by the next check.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return " is not a JSON object.";
  if (auto it = doc.find("LocalVersion"); it != doc.end() && !it->is_null()) {
    if (!it->is_string()) return ": LocalVersion is not a text.";
    version = it->get<std::string>();
  }
  if (auto it = doc.find("LocalData"); it != doc.end() && !it->is_null()) {
    if (!it->is_array()) return ": LocalData is not a list of texts.";
    for (const auto& item : *it) {
      // One bad item rejects the whole file. Items already copied stay in localData, so the caller
      // must not use the outputs when a reason is returned.
      if (!item.is_string()) return ": LocalData is not a list of texts.";
      localData.push_back(item.get<std::string>());
    }
  }
  return {};
}

}  // namespace

UpdateTips::UpdateTips() = default;

void UpdateTips::RegisterType() { pf::ComponentFields::Register<UpdateTips>("UpdateTips"); }

UpdateTips::~UpdateTips() {
  // Expires the weak copies held by coroutines and callbacks, so that any of them resumed later
  // returns before using this form.
  m_kAlive.reset();
  CancelTimer();
}

pf::Addressables& UpdateTips::Assets() const {
  // An instance set on the form takes precedence over the shared one, and the methods here go
  // through this choice.
  return m_pAddressables != nullptr ? *m_pAddressables : pf::Addressables::Shared();
}

std::string UpdateTips::SizeLabel(int64_t bytes) {
  return pf::Cat("Size of this update:", bytes / milins, "M");
}

std::string UpdateTips::PercentLabel(float fraction) {
  char buf[64];
  // The fraction is scaled to percent with two decimals: 0.5 gives "Download progress: 50.00 %".
  std::snprintf(buf, sizeof buf, "Download progress: %.2f %%", static_cast<double>(fraction) * 100.0);
  return buf;
}

void UpdateTips::SetLabel(std::string value) {
  // The text is stored before the label is looked up, so the form's state stays right even when
  // the layout has no "tips" node. The slider and button setters work the same way.
  m_kLabel = std::move(value);
  if (pf::Text* label = text.Get()) label->SetText(m_kLabel);
  pf::Log::Debug(pf::Cat("[UpdateTips] ", m_kLabel));
}

void UpdateTips::ShowSlider(bool shown) {
  m_bSliderShown = shown;
  if (pf::Node* n = m_kSliderNode.Get()) n->SetActive(shown);
}

void UpdateTips::SetSlider(float value) {
  // Clamps to the bar's range of 0 to 1, so callers may pass an overshooting value: 1.25 becomes
  // 1.
  m_fSlider = value < 0 ? 0 : (value > 1 ? 1 : value);
  if (pf::Slider* bar = slider.Get()) bar->SetValue(m_fSlider);
}

void UpdateTips::ShowButton(bool shown) {
  m_bButtonShown = shown;
  if (pf::Node* n = m_kButtonNode.Get()) n->SetActive(shown);
}

void UpdateTips::CancelTimer() {
  if (!timer) return;
  // The timer is cancelled through its service where there is one, and directly when the service
  // is absent, as it may be during shutdown.
  if (TimerComponent* timers = GameEntry::Timer()) {
    timers->Cancel(timer);
  } else {
    timer->Cancel();
  }
  // Dropping the pointer makes a second call a no-op, so OnClose and the destructor can both call
  // this.
  timer.reset();
}

void UpdateTips::OnInit(const std::any& userData) {
  pf::UIFormLogic::OnInit(userData);
  // The milestone flags are cleared here and not in OnOpen, so each milestone is reported at most
  // once per initialisation, even if the form is opened again.
  m_bDownload_30Pre = m_bDownload_60Pre = m_bDownload_90Pre = false;
  GUILink* link = node()->GetComponent<GUILink>();
  text = GUILinkExtension::GetComponent<pf::Text>(link, "tips");
  slider = GUILinkExtension::GetComponent<pf::Slider>(link, "Slider");
  button = GUILinkExtension::GetComponent<pf::Button>(link, "BtnSure");
  m_kSliderNode = GUILinkExtension::Get(link, "Slider");
  m_kButtonNode = GUILinkExtension::Get(link, "BtnSure");
  if (pf::Slider* bar = slider.Get()) {
    // Matches the 0 to 1 range that SetSlider clamps to.
    bar->SetMinValue(0);
    bar->SetMaxValue(1);
  }
  if (pf::Button* sure = button.Get()) {
    // The listener holds a reference that it tests at each click, so a click arriving after the
    // form is gone does nothing.
    pf::Ref<UpdateTips> self(this);
    sure->onClick.AddListener([self] {
      if (UpdateTips* tips = self.Get()) tips->OnClick();
    });
  }
  if (pf::ProcedureComponent* procedure = GameEntry::Procedure()) {
    procedureUpdate = procedure->GetProcedure<ProcedureUpdate>();
  }
  ShowSlider(false);
  ShowButton(false);
}

void UpdateTips::OnOpen(const std::any& userData) {
  pf::UIFormLogic::OnOpen(userData);
  // Both latches belong to one opening; a stale m_bLaunched would keep OnUpdate from ever entering
  // launch on a reopened form.
  m_bLaunched = false;
  m_bRetryDialogOpen = false;
  // On the shared service the check is not part of m_kRoutines, so StopAllRoutines in OnClose does
  // not reach it and the m_kAlive checks are what end it.
  if (RoutineComponent* routines = GameEntry::RoutineComp()) {
    routines->StartAsync(CheckUpdate());
  } else {
    m_kRoutines.StartRoutine(CheckUpdate());
  }
}

void UpdateTips::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  pf::UIFormLogic::OnUpdate(elapseSeconds, realElapseSeconds);
  GameConfigComponent* cfg = GameEntry::GameCfg();
  if (cfg == nullptr || m_bLaunched) return;
  if (cfg->IsInit()) {
    // Set before the call so that later frames return early and EnterLaunch runs once per opening.
    m_bLaunched = true;
    if (procedureUpdate != nullptr) procedureUpdate->EnterLaunch();
    return;
  }
  // RoundFailed is polled every frame; the flag keeps one failed round from logging and asking
  // again on each of them.
  if (cfg->RoundFailed() && !m_bRetryDialogOpen) OnTablesFailed();
}

void UpdateTips::OnTablesFailed() {
  std::string views;
  // Joins the names for the log: "a" and "b" give "a, b".
  for (const std::string& v : GameEntry::GameCfg()->FailedViews()) views += (views.empty() ? "" : ", ") + v;
  pf::Log::Error(pf::Cat("[UpdateTips.OnUpdate] Configuration tables failed to load: ", views));
  // Set before the hook is tested, so a client without a dialog logs the failure once instead of
  // every frame.
  m_bRetryDialogOpen = true;
  const auto& hooks = UpdateServices::Get();
  if (!hooks.ShowDialog) return;  // no dialog form: the screen stays with the error logged
  std::weak_ptr<bool> alive = m_kAlive;
  // The answer is ignored: confirming and dismissing both load the tables again. Clearing the flag
  // lets OnUpdate ask once more if the new round fails too.
  hooks.ShowDialog("ui_update_config_failed_title", "ui_update_config_failed_retry", [this, alive](bool) {
    if (alive.expired()) return;
    m_bRetryDialogOpen = false;
    SetLabel("Loading configurations...");
    if (GameConfigComponent* cfg = GameEntry::GameCfg()) cfg->LoadConfigs();
  });
}

void UpdateTips::OnClose(bool isShutdown, const std::any& userData) {
  pf::UIFormLogic::OnClose(isShutdown, userData);
  CancelTimer();
  m_kRoutines.StopAllRoutines();
}

void UpdateTips::OnClick() {
  // Hidden first, so a second click cannot start a second download.
  ShowButton(false);
  m_kRoutines.StartRoutine(UpdateResources());
}

void UpdateTips::ReleaseCache() { pf::Log::Debug("释放资源成功"); }

void UpdateTips::_reportHotfixDownloadPercent(float fPercent) {
  // Each milestone is a window rather than a threshold. A poll at 0.31 reports the first one and
  // later polls in the window are silenced by its flag; progress that jumps from 0.28 to 0.40
  // between two frames does not report it.
  if (fPercent >= 0.299f && fPercent <= 0.35f && !m_bDownload_30Pre) {
    m_bDownload_30Pre = true;
    Report(GameStatus::HOTFIX_DOWNLOADING_3OPRE);
  } else if (fPercent >= 0.599f && fPercent <= 0.65f && !m_bDownload_60Pre) {
    m_bDownload_60Pre = true;
    Report(GameStatus::HOTFIX_DOWNLOADING_6OPRE);
  } else if (fPercent >= 0.899f && fPercent <= 0.95f && !m_bDownload_90Pre) {
    m_bDownload_90Pre = true;
    Report(GameStatus::HOTFIX_DOWNLOADING_9OPRE);
  }
}

pf::Routine UpdateTips::GetData() {
  // Taken before the first wait, because afterwards the form may be gone and m_kAlive can no
  // longer be read.
  std::weak_ptr<bool> alive = m_kAlive;
  std::string key = Assets().StreamingAssetsPath() + "/" + LocalResourceFile;
  co_await pf::NextFrame();
  if (alive.expired()) co_return;
  std::optional<std::string> body = Assets().content().ReadText(key);
  // A missing or bad file only ends this routine; CheckUpdate goes on without local asset data.
  if (!body) {
    pf::Log::Error(pf::Cat("[UpdateTips.GetData] Cannot read ", key));
    co_return;
  }
  std::string version;
  std::vector<std::string> localData;
  if (std::string error = ReadLocalResource(*body, version, localData); !error.empty()) {
    pf::Log::Error(pf::Cat("[UpdateTips.GetData] ", key, error));
    co_return;
  }
  pf::Log::Info(version);
  // With the resource component both the version and the local list are stored. Without it the
  // list goes to the static setter and the version is only logged.
  if (auto* resource = GameEntry::Resource()) {
    resource->m_ResourceVersion = version;
    resource->SetLocalAssetInfos(localData);
  } else {
    KeyedAssetComponent::SetLocalAssetInfos(localData);
  }
}

pf::Routine UpdateTips::CheckUpdate() {
  std::weak_ptr<bool> alive = m_kAlive;
  Report(GameStatus::HOTFIX_CHECK_START);
  SetLabel("初始化中");
  bool isNeedUpdateCatalog = false;
  bool isNeedUpdateResources = false;
  pf::Build_Mode mode = GameEntry::Base() != nullptr ? GameEntry::Base()->BuildMode() : pf::Build_Mode::Small;
  pf::Log::Info(BuildModeName(mode));

  // Small builds skip the local resource file. Other modes wait for it here, so its list is in
  // place before the asset system is initialised.
  if (mode != pf::Build_Mode::Small) {
    pf::Routine data = GetData();
    co_await data;
    if (alive.expired()) co_return;
  }

  pf::AsyncOperationHandle init = Assets().InitializeAsync();
  while (!Finished(init)) co_await pf::NextFrame();
  if (alive.expired()) co_return;

  std::optional<AddresConfigAsset> config = AddresConfigAsset::Load(Assets().content());
  if (!config) config.emplace();  // nothing to check or download: the client starts with what it has
  _mkeys = config->UpdateKeys;
  SetLabel("Detect update");

  const bool localFull = mode == pf::Build_Mode::LocalFull;
  pf::Log::Debug(localFull ? "LOCAL_FULL" : "MORVA_ANDROID");
  auto set = config->Catlogs.find(localFull ? "LOCAL_FULL" : "MORVA_ANDROID");
  if (set != config->Catlogs.end()) {
    for (const std::string& location : set->second) {
      // Full local builds take their catalogs from the streaming assets folder, so the location is
      // prefixed with that path; in other modes it is used as written.
      std::string where = localFull ? Assets().StreamingAssetsPath() + "/" + location : location;
      pf::AsyncOperationHandle load = Assets().LoadContentCatalogAsync(where);
      while (!Finished(load)) co_await pf::NextFrame();
      if (alive.expired()) co_return;
    }
  }

  // Shared with the completion callback, so the list outlives this coroutine if the form goes away
  // before the check completes.
  auto catalogs = std::make_shared<std::vector<std::string>>();
  pf::Log::Debug("Start checking for updates");
  pf::AsyncOperationHandle check = Assets().CheckForCatalogUpdates();
  check.OnCompleted([catalogs](const pf::AsyncOperationHandle& h) {
    if (!h.Succeeded()) return;
    pf::Log::Debug("目录检查完成");
    for (const std::string& id : h.ResultAs<std::vector<std::string>>()) catalogs->push_back(id);
  });
  while (!Finished(check)) co_await pf::NextFrame();
  if (alive.expired()) co_return;

  if (!catalogs->empty()) {
    pf::Log::Debug("检测到 Catalogs 需要更新");
    isNeedUpdateCatalog = true;
  } else {
    pf::Log::Debug("检测到 Catalogs 已是最新");
  }
  Report(GameStatus::HOTFIX_CHECK_DONE);
  if (isNeedUpdateCatalog) {
    // Awaited before the size query below, so the size is worked out after the new catalogs have
    // been applied.
    pf::Routine update = UpdateCatalog(*catalogs);
    co_await update;
    if (alive.expired()) co_return;
  }

  SetLabel("Update list detect completed");
  pf::AsyncOperationHandle sizeOp = Assets().GetDownloadSizeAsync(_mkeys);
  // Blocks the frame until the size is known, unlike the other operations here, which wait frame
  // by frame.
  if (!sizeOp.IsDone()) sizeOp.WaitForCompletion();
  // The result has to be read before the handle is released on the next line.
  int64_t size = sizeOp.ResultAs<int64_t>();
  Assets().Release(sizeOp);

  if (size <= 0) {
    pf::Log::Debug("检测到没有资源更新");
    SetLabel("Game starting...");
    pf::Log::Debug("不用更新，开始游戏");
    GoStart();
    co_return;
  }
  pf::Log::Debug(pf::Cat("检测到有更新资源包", size));
  isNeedUpdateResources = true;
  (void)isNeedUpdateResources;
  // Small downloads start without asking. A size of 4 * milins goes ahead silently, while exactly
  // 5 * milins shows its size and waits for the button.
  if (size < 5LL * milins) {
    SetLabel("Game starting...");
    m_kRoutines.StartRoutine(UpdateResources2NoTips());
  } else {
    SetLabel(SizeLabel(size));
    // The coroutine ends here; OnClick carries on with UpdateResources.
    ShowButton(true);
  }
}

pf::Routine UpdateTips::UpdateCatalog(std::vector<std::string> catalogs) {
  std::weak_ptr<bool> alive = m_kAlive;
  pf::Log::Debug("开始更新 Catalogs");
  pf::AsyncOperationHandle update = Assets().UpdateCatalogs(std::move(catalogs));
  while (!Finished(update)) co_await pf::NextFrame();
  if (alive.expired()) co_return;
  if (update.IsValid()) Assets().Release(update);
}

pf::Routine UpdateTips::UpdateResources() {
  std::weak_ptr<bool> alive = m_kAlive;
  Report(GameStatus::HOTFIX_START_DOWNLOAD);
  ShowSlider(true);
  ReleaseCache();
  pf::AsyncOperationHandle download = Assets().DownloadDependenciesAsync(_mkeys, pf::MergeMode::Union);
  pf::Log::Debug(pf::Cat("开始更新资源", download.IsDone() ? (download.Succeeded() ? "Succeeded" : "Failed") : ""));
  while (!Finished(download)) {
    // Progress is read once per frame and the same value feeds the milestones, the callback, the
    // label and the bar.
    float p = download.PercentComplete();
    _reportHotfixDownloadPercent(p);
    if (OnDownloadPercentHasChanged) OnDownloadPercentHasChanged(p);
    SetLabel(PercentLabel(p));
    SetSlider(p);
    co_await pf::NextFrame();
    // Needed on every pass, since the next one writes to the form's members again.
    if (alive.expired()) co_return;
  }
  if (download.Succeeded()) {
    pf::Log::Debug(pf::Cat("下载情况：", "完成"));
    SetLabel(pf::Cat("Download status?", "Complete"));
    // Reported only on success; a failed download sends no completion status.
    Report(GameStatus::HOTFIX_DONE);
  } else {
    std::string message = download.Error();
    pf::Log::Error("下载更新包失败，错误内容：" + message);
    SetLabel("Failed to download update package, error content:" + message);
  }
  // Called after success and failure alike, so a failed download does not keep the player from
  // starting with the content already there.
  GoStart();
  // Released last, because the status and error text are read from the handle above.
  if (download.IsValid()) Assets().Release(download);
}

pf::Routine UpdateTips::UpdateResources2NoTips() {
  std::weak_ptr<bool> alive = m_kAlive;
  ShowSlider(true);
  // Stops a timer left from an earlier run, which would otherwise move the bar as well.
  CancelTimer();
  SetSlider(0);
  // Set before the timer starts, because its update callback measures elapsed time from this
  // value.
  _startetime = static_cast<float>(RealTimeSinceStartup());
  StartSilentProgressTimer();
  ReleaseCache();
  pf::AsyncOperationHandle download = Assets().DownloadDependenciesAsync(_mkeys, pf::MergeMode::Union);
  pf::Log::Debug(pf::Cat("开始更新资源", download.IsDone() ? (download.Succeeded() ? "Succeeded" : "Failed") : ""));
  while (!Finished(download)) {
    // Real progress goes to the callback alone; the bar follows the timer, and no percentage label
    // or milestone is produced on this path.
    if (OnDownloadPercentHasChanged) OnDownloadPercentHasChanged(download.PercentComplete());
    co_await pf::NextFrame();
    if (alive.expired()) co_return;
  }
  SetSlider(1);
  if (!download.Succeeded()) pf::Log::Error("下载更新包失败，错误内容：" + download.Error());
  GoStart();
  if (download.IsValid()) Assets().Release(download);
}

void UpdateTips::StartSilentProgressTimer() {
  TimerComponent* timers = GameEntry::Timer();
  if (timers == nullptr) return;
  std::weak_ptr<bool> alive = m_kAlive;
  timer = timers->Register(
      8.0f, [this, alive] { if (!alive.expired()) SetSlider(1); },
      [this, alive](float) {
        // The bar shows elapsed real time, not bytes: 0.125 is one eighth, so 2 s gives 0.25 and 8
        // s gives 1, in step with the timer's length.
        if (!alive.expired()) SetSlider(static_cast<float>((RealTimeSinceStartup() - _startetime) * 0.125));
      },
      true, false, nullptr);
}

void UpdateTips::GoStart() {
  SetLabel("Loading configurations...");
  const auto& hooks = UpdateServices::Get();
  // Runs before Lua boots; the hook blocks until the registry is in, so scripts can rely on it
  // from their first line.
  if (hooks.LoadUIRegistry) hooks.LoadUIRegistry();
  if (hooks.BootLua) hooks.BootLua();
  if (GameConfigComponent* cfg = GameEntry::GameCfg()) {
    // Only starts the loading. OnUpdate watches for the result, and without this service it
    // returns early, so the form never enters launch.
    cfg->LoadConfigs();
  } else {
    pf::Log::Error("[UpdateTips.GoStart] No configuration service.");
  }
  if (BadWordsComponent* badWords = GameEntry::BadWords()) badWords->InitBadWords();
}

}  // namespace hm
