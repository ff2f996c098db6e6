/*
 * Gathers the helpers that the game's interface code and its Lua scripts share: opening the
 * confirm dialog, formatting times and numbers, choosing icon names, changing nodes and filling
 * images. The functions keep no state of their own; they fetch services from GameEntry,
 * UI_Controller or the current world at the time of the call, and have to cope with a missing one.
 * Sprites are looked up and set within the call, while textures and video clips arrive later in
 * callbacks that first check whether their target still exists. InstallLuaExport hands RegisterLua
 * to the Lua host, which puts the helpers under the name UIHelper, and DoLua goes the other way
 * and runs a chunk of Lua from C++.
 */
#include "ui/helper/UIHelper.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/GameLanguageConfig.h"
#include "foundation/config/ItemConfig.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/utility/UT_Helper.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/Troop.h"
#include "foundation/text/BadWordsComponent.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/canvas/RichText.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/LayoutInterfaces.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/framework/LoadAssetCallbacks.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/canvas/RawImage.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaClass.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/VideoClip.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/engine/Screen.h"
#include "platform/framework/EventComponent.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/UIComponent.h"
#include "ui/helper/DialogData.h"
#include "ui/helper/UIHelperServices.h"
#include "ui/helper/UI_Controller.h"
#include "ui/lua/LuaDelegates.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaRecord.h"

namespace hm {
namespace {

// Reads the date at the front of a text and ignores what follows: "2024-05-07 00:00:00" gives
// 2024, 5, 7, with the space landing in `tail`. Three conversions are enough, so a bare
// ten-character date passes as well. Texts shorter than ten characters give no date, and the only
// range checks are month 1 to 12 and day 1 to 31.
std::optional<UIHelper::LocalDate> ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() < 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) < 3) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  return UIHelper::LocalDate{y, m, d};
}

// Two is the minimum width, not a limit: 5 becomes "05" and 123 stays "123", which lets
// Seconds_To_HMS show a hundred hours or more. The buffer holds the longest 64-bit value with its
// sign.
std::string TwoDigits(int64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(v));
  return buffer;
}

// Both tables are indexed straight from struct tm, so they have to start at Sunday and at January,
// which tm counts as 0.
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Expands the custom tokens of a date format over one local time.
std::string ExpandCustom(const struct tm& t, const std::string& format) {
  // Walks the format from left to right and replaces a token wherever it occurs; there is no
  // quoting to protect literal text. Tokens are case-sensitive: MM is the month and mm the minute.
  // For 7 May 2024, 09:03, "yyyy/MM/dd HH:mm" gives "2024/05/07 09:03".
  std::string out;
  for (size_t i = 0; i < format.size();) {
    const std::string_view rest = std::string_view(format).substr(i);
    // substr shortens itself at the end of the format, so a token that is cut off there compares
    // unequal instead of reading past the end.
    auto starts = [&](std::string_view token) { return rest.substr(0, token.size()) == token; };
    if (starts("yyyy")) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%04d", t.tm_year + 1900);
      out += buffer;
      i += 4;
    } else if (starts("MM")) {
      out += TwoDigits(t.tm_mon + 1), i += 2;
    } else if (starts("dd")) {
      out += TwoDigits(t.tm_mday), i += 2;
    } else if (starts("HH")) {
      out += TwoDigits(t.tm_hour), i += 2;
    } else if (starts("hh")) {
      // On the twelve-hour clock, hours 0 and 12 both show as 12, and 13 shows as 01.
      const int h12 = t.tm_hour % 12;
      out += TwoDigits(h12 == 0 ? 12 : h12), i += 2;
    } else if (starts("mm")) {
      out += TwoDigits(t.tm_min), i += 2;
    } else if (starts("ss")) {
      out += TwoDigits(t.tm_sec), i += 2;
    } else {
      // Anything that is not a token, including a lone M or d, is copied one character at a time,
      // which also guarantees that the loop advances.
      out += format[i++];
    }
  }
  return out;
}

// Callers test the result for null, so an event helper does nothing while there is no event
// service.
pf::EventComponent* Events() { return GameEntry::Event(); }

// The troop a Lua argument stands for: a troop record handle (null once its troop is gone),
// or a table of the record's members, held in `copy`; null for anything else.
const Troop* TroopArgument(lua_State* L, int index, Troop& copy) {
  // Handles are tested before tables and are used in place, without touching `copy`.
  if (LuaRecord::IsHandle(L, index)) {
    const LuaRecordKind* kind = nullptr;
    void* value = luarecord::HandleValue(L, index, &kind);
    // A handle of another record kind is refused here; casting its value to Troop without this
    // test would misread the memory.
    return kind == luarecord::KindOf<Troop>() ? static_cast<const Troop*>(value) : nullptr;
  }
  if (!lua_istable(L, index)) return nullptr;
  // The table goes through JSON into `copy`, and either step may fail and fill `error`. The
  // returned pointer aims at `copy`, so the caller has to keep that object alive as long as it
  // uses the result.
  JsonMapper::Json json;
  std::string error;
  if (!luarecord::ToJson(L, index, json, error) || !JsonMapper::Read(json, copy, error)) {
    pf::Log::Error(pf::Cat("[UIHelper.GetTroopLocation] Not a troop: ", error));
    return nullptr;
  }
  return &copy;
}

// One canvas hit as a Lua table with the members of RaycastResult.
void PushRaycastResult(lua_State* L, const pf::RaycastResult& hit) {
  // Sized for the ten named fields below. After each push the table lies at -2, and lua_setfield
  // pops the value again, so the function leaves exactly one new value, the table, on the stack. A
  // new field has to keep that balance, because the caller stores whatever is on top.
  lua_createtable(L, 0, 10);
  pf::LuaStack<pf::Node*>::Push(L, hit.node.Get());
  lua_setfield(L, -2, "node");
  pf::LuaStack<pf::Graphic*>::Push(L, hit.graphic.Get());
  lua_setfield(L, -2, "graphic");
  pf::LuaStack<pf::Canvas*>::Push(L, hit.canvas.Get());
  lua_setfield(L, -2, "canvas");
  pf::LuaStack<pf::Camera*>::Push(L, hit.camera.Get());
  lua_setfield(L, -2, "camera");
  lua_pushnumber(L, hit.distance);
  lua_setfield(L, -2, "distance");
  lua_pushinteger(L, hit.sortingOrder);
  lua_setfield(L, -2, "sortingOrder");
  lua_pushinteger(L, hit.depth);
  lua_setfield(L, -2, "depth");
  lua_pushinteger(L, hit.index);
  lua_setfield(L, -2, "index");
  pf::LuaStack<pf::Vec3>::Push(L, hit.worldPosition);
  lua_setfield(L, -2, "worldPosition");
  pf::LuaStack<pf::Vec2>::Push(L, hit.screenPosition);
  lua_setfield(L, -2, "screenPosition");
}

}  // namespace

// The clock of the current world comes first, so the daily-hint dates follow that clock when it
// differs from the system's; the system clock serves only while no world is current.
int64_t UIHelper::NowUtcMilliseconds() {
  if (pf::World* world = pf::World::Current()) return world->clock().utcMilliseconds();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The date is that of the device's time zone, so the same instant can fall on different days on
// two devices. tm counts years from 1900 and months from 0: 124 and 4 become 2024 and 5. A failed
// conversion gives a default LocalDate.
UIHelper::LocalDate UIHelper::ToLocalDate(int64_t utcMilliseconds) {
  time_t seconds = static_cast<time_t>(utcMilliseconds / 1000);
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Builds the text form that IsDailyHintSilenced can read back from the preferences. The time part
// is fixed at midnight and ParseDate skips it, so only the date has meaning.
std::string UIHelper::DailyHintToday() {
  const LocalDate today = ToLocalDate(NowUtcMilliseconds());
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d 00:00:00", today.year, today.month, today.day);
  return buffer;
}

// An empty key, a key that was never stored and a stored text that is not a date all count as not
// silenced, so in doubt the dialog is shown. With 2024-05-07 stored, the hint stays silent through
// the end of that local day and returns on the 8th.
bool UIHelper::IsDailyHintSilenced(const std::string& dailyHintKey) {
  if (dailyHintKey.empty() || !pf::Prefs::HasKey(dailyHintKey)) return false;
  const std::optional<LocalDate> stored = ParseDate(pf::Prefs::GetString(dailyHintKey));
  // Silenced while now is before the day after the stored date.
  return stored && ToLocalDate(NowUtcMilliseconds()) <= *stored;
}

// Returns what OpenUIForm returns, or 0 when no form was opened. A callback given here must be
// ready to run before this function returns, which happens when the hint is silenced.
int UIHelper::ShowDialog(const std::string& contentKey, const std::optional<std::string>& content,
                         std::function<void(bool)> callback, const std::optional<std::string>& titleKey,
                         const std::string& confirmKey, const std::optional<std::string>& cancelKey,
                         ProcessEnableType enableType, bool hideClose, bool daily, const std::string& dailyHintKey) {
  // A silenced hint counts as confirmed: the callback gets true at once, so the action behind the
  // dialog goes ahead without asking. This has to stay ahead of the move of `callback` into the
  // data below.
  if (IsDailyHintSilenced(dailyHintKey)) {
    if (callback) callback(true);
    return 0;
  }
  auto data = std::make_shared<DialogData>();
  data->m_kContentKey = contentKey;
  // An absent text becomes an empty one, which DialogData reads as "none".
  data->m_kContent = content.value_or(std::string());
  data->m_kCallback = std::move(callback);
  data->m_kTopTitle = titleKey.value_or(std::string());
  data->m_kConfirm = confirmKey;
  data->m_kCancel = cancelKey.value_or(std::string());
  data->m_eEnableType = enableType;
  data->m_bHideClose = hideClose;
  data->m_Daily = daily;
  data->m_DailyHintEvent = dailyHintKey;
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) {
    pf::Log::Error("[UIHelper.ShowDialog] No UI service; the dialog cannot open.");
    return 0;
  }
  // The settings travel as a shared pointer, so they outlive this call for as long as the form
  // holds on to them.
  return ui->OpenUIForm(kDialogAsset, kDialogGroup, std::shared_ptr<DialogData>(std::move(data)));
}

// The names have the form atlas, backslash, sprite, which SetSpritePath splits. Tags other than 1
// to 3, zero and negative ones included, share the last icon.
std::string UIHelper::GetServerStateIcon(int tag) {
  switch (tag) {
    case 1: return "Login\\pic_server_00";
    case 2: return "Login\\pic_server_01";
    case 3: return "Login\\pic_server_02";
    default: return "Login\\pic_server_03";
  }
}

void UIHelper::OpenNotifyUI(int64_t endTime) {
  // The end time goes into the snippet as a decimal integer.
  const std::string code =
      pf::Cat("UIManager:GetInstance():Push(UILayers.POPUP, 'MaintainNotifyUI',", std::to_string(endTime), ")");
  // With the notice already held, the snippet runs within this call; otherwise it has to wait for
  // the request below.
  if (UIHelperServices::HasMaintainNotify()) {
    DoLua(code);
    return;
  }
  // The callback may run after this function has returned, so it captures the snippet by value. If
  // the request reports that the notice is not held, nothing opens.
  UIHelperServices::RequestMaintainNotify([code](bool held) {
    if (held) DoLua(code);
  });
}

bool UIHelper::IsLoading() { return UIHelperServices::IsLoading(); }

void UIHelper::ShowOrHideMainFace(bool show) {
  if (pf::EventComponent* bus = Events()) bus->FireNow(nullptr, TroopUIStateChange::Create(show));
}

void UIHelper::ShowOrHideMainFaceBottom(bool show) {
  if (pf::EventComponent* bus = Events()) bus->FireNow(nullptr, HideMainFaceBottom::Create(show));
}

void UIHelper::InitmapMark() {
  if (pf::EventComponent* bus = Events()) bus->Fire(nullptr, InitMarkArgs::Create());
}

// Compares the node's own flag, not its state in the hierarchy, so a node under an inactive parent
// is still switched. A call that would change nothing never reaches Node::SetActive.
void UIHelper::SetActive(pf::Node* go, bool active) {
  if (go != nullptr && go->activeSelf() != active) go->SetActive(active);
}

// Hides the node by shrinking it to nothing while it stays active, so GetActive keeps answering
// true. Showing it sets the scale to exactly 1: a node that had a scale of 0.5 comes back at full
// size.
void UIHelper::SetActiveSize(pf::Node* go, bool active) {
  if (go == nullptr || go->transform() == nullptr) return;
  const float side = active ? 1.f : 0.f;
  go->transform()->SetLocalScale(pf::Vec3{side, side, side});
}

// Null counts as inactive. Only the node's own flag is read, so the answer can be true although an
// inactive parent hides the node.
bool UIHelper::GetActive(const pf::Node* go) { return go != nullptr && go->activeSelf(); }

// The values are local, so the node ends up at its parent's origin, not at that of the world.
void UIHelper::ResetTransform(pf::Transform* t) {
  if (t == nullptr) return;
  t->SetLocalScale(pf::Vec3{1, 1, 1});
  t->SetLocalPositionAndRotation(pf::Vec3{0, 0, 0}, pf::Quat{});
}

// Reaches the root and its direct children only; deeper descendants keep their layer.
void UIHelper::ChangeLayer(pf::Node* kRoot, int iLayer) {
  if (kRoot == nullptr) return;
  kRoot->SetLayer(iLayer);
  for (int i = 0; i < kRoot->childCount(); ++i) {
    if (pf::Node* child = kRoot->GetChild(i)) child->SetLayer(iLayer);
  }
}

void UIHelper::CanvasGroupFade(pf::Node* target, float alpha_from, float alpha_to, float duration, float delay) {
  if (target == nullptr) return;
  pf::CanvasGroup* group = target->GetComponent<pf::CanvasGroup>();
  // A node without a CanvasGroup gets one, which stays on it after the fade.
  if (group == nullptr) group = target->AddComponent<pf::CanvasGroup>();
  // The starting alpha applies at once, so it is already visible during the delay and not only
  // when the fade begins.
  group->alpha = alpha_from;
  // Earlier tweens on this group have to go first; otherwise two fades would write the same alpha
  // in turn.
  pf::Tweens::Kill(group, false);
  if (pf::Tween* fade = pf::Tweens::Fade(group, alpha_to, duration)) fade->SetDelay(delay);
}

// Collects the layout controllers below root, children before their parents: with A inside root
// and B inside A, both with layouts, the queue is B, A. The root itself is never added, and an
// inactive child is skipped along with everything under it. Results are appended, so a queue that
// already has entries keeps them.
void UIHelper::GetLayoutControl(pf::Node* root, std::deque<pf::RectTransform*>& result) {
  if (root == nullptr) return;
  for (int i = 0; i < root->childCount(); ++i) {
    pf::Node* child = root->GetChild(i);
    if (child == nullptr || !child->activeInHierarchy()) continue;
    GetLayoutControl(child, result);
    bool controls = false;
    // The flag makes a node with several layout controllers appear once.
    for (pf::Component* c : child->GetComponents<pf::Component>()) {
      if (dynamic_cast<pf::ILayoutController*>(c) != nullptr) controls = true;
    }
    auto* rect = dynamic_cast<pf::RectTransform*>(child->transform());
    if (controls && rect != nullptr) result.push_back(rect);
  }
}

// Goes through the queue from the inside out, because a parent's layout depends on the sizes its
// children have after their own rebuild. The other order would measure children that are still out
// of date. The root's own controller, if it has one, is not rebuilt here.
void UIHelper::ForceRebuildLayout(pf::Node* root) {
  std::deque<pf::RectTransform*> queue;
  GetLayoutControl(root, queue);
  for (pf::RectTransform* rect : queue) pf::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void UIHelper::SetTextStyle(pf::RichText* kText, const std::string& kStyleName) {
  if (kText != nullptr) kText->SetTextStyle(kStyleName);
}

std::vector<pf::RaycastResult> UIHelper::CanvasRaycastAll() {
  pf::EventSystem* system = pf::EventSystem::current();
  if (system == nullptr) return {};
  // The first touch takes precedence, and the mouse position is used only when nothing touches the
  // screen. The result lists the hits under that one point.
  const pf::Vec2 pointer =
      pf::Input::touchCount() > 0 ? pf::Input::GetTouch(0).position : pf::Vec2(pf::Input::mousePosition());
  return system->RaycastAll(pointer);
}

void UIHelper::UpdateDragPosition(pf::RectTransform* kRoot, pf::RectTransform* kDrag,
                                  const pf::PointerEventData& eventData) {
  if (kRoot == nullptr || kDrag == nullptr) return;
  pf::Vec3 world;
  // Projects the pointer onto the plane of kRoot as seen by the camera of the press. When there is
  // no such point the dragged rectangle keeps its last place, so `world` is never used unset.
  if (!pf::RectTransformUtility::ScreenPointToWorldPointInRectangle(*kRoot, eventData.position,
                                                                    eventData.pressEventCamera(), world)) {
    return;
  }
  kDrag->SetPosition(world);
  kDrag->SetRotation(kRoot->localRotation());
}

void UIHelper::LoadAssetAsync(const std::string& assetPath, const pf::LoadAssetCallbacks& callbacks,
                              std::any userData) {
  pf::Log::Info(pf::Cat("LoadAssetAsync: ", assetPath));
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) {
    // Without the UI service the failure is reported at once, within this call, so a caller
    // waiting for either callback still hears an outcome. It gets its own userData back, as it
    // would from a real load.
    if (callbacks.LoadAssetFailureCallback) {
      callbacks.LoadAssetFailureCallback(assetPath, pf::LoadResourceStatus::NotReady, "No UI service.", userData);
    }
    return;
  }
  ui->LoadAssetAsync(assetPath, callbacks, std::move(userData));
}

std::shared_ptr<pf::RenderTexture> UIHelper::CreateRenderTexture(int x, int y, int depth) {
  return pf::RenderTexture::Create(x, y, depth);
}

// Converts an inset in pixels into units of a layout 1920 wide: on a screen 2400 wide the factor
// is 1.25, so 60 pixels become 48. A width of zero or less gives 0 and avoids the division.
float UIHelper::SafeInsetOf(float safeAreaXMin, int screenWidth) {
  if (screenWidth <= 0) return 0.f;
  return safeAreaXMin / (static_cast<float>(screenWidth) / 1920.f);
}

float UIHelper::GetSafeArexMin() { return SafeInsetOf(pf::Screen::safeArea().x, pf::Screen::width()); }

// Hours appear only when there are any and are not folded into days: 65 gives "01:05", 3725 gives
// "01:02:05" and 360000 gives "100:00:00". A negative time, such as a countdown that has run out,
// shows as "00:00".
std::string UIHelper::Seconds_To_HMS(int64_t totalTime) {
  if (totalTime < 0) totalTime = 0;
  const int64_t h = totalTime / 3600;
  const int64_t m = (totalTime / 60) % 60;
  const int64_t s = totalTime % 60;
  if (h > 0) return pf::Cat(TwoDigits(h), ":", TwoDigits(m), ":", TwoDigits(s));
  return pf::Cat(TwoDigits(m), ":", TwoDigits(s));
}

// Takes seconds since the Unix epoch and shows them in the device's time zone. The one-letter
// formats g, d and t are turned into custom formats first, and anything longer than one character
// goes to ExpandCustom as it is. A time that cannot be converted gives an empty text.
std::string UIHelper::ParseTimeToString(int64_t ulAddSeconds, const std::string& kParseTitle) {
  const time_t seconds = static_cast<time_t>(ulAddSeconds);
  struct tm t {};
  if (localtime_r(&seconds, &t) == nullptr) return {};
  std::string format = kParseTitle;
  if (format == "g") {
    format = "MM/dd/yyyy HH:mm";
  } else if (format == "d") {
    format = "MM/dd/yyyy";
  } else if (format == "t") {
    format = "HH:mm";
  } else if (format.size() == 1 && format != "f") {
    // Any other single letter falls back to the long form, so a one-character format never reaches
    // ExpandCustom.
    format = "f";
  }
  if (format == "f") {
    // The long form reads like "Tuesday, 07 May 2024 09:03". The names are put in here because
    // ExpandCustom has no tokens for them; they are English whatever the game's language.
    return pf::Cat(kDayNames[t.tm_wday % 7], ", ", TwoDigits(t.tm_mday), " ", kMonthNames[t.tm_mon % 12], " ",
                   ExpandCustom(t, "yyyy HH:mm"));
  }
  return ExpandCustom(t, format);
}

// The language text decides the layout of the date; this function only supplies its arguments.
// Without a Lua host, or for a time that cannot be converted, the result is empty.
std::string UIHelper::ParseTimeToYear(int64_t ulAddSeconds) {
  LuaHost* host = GameEntry::LuaComp();
  if (host == nullptr) return {};
  const time_t seconds = static_cast<time_t>(ulAddSeconds);
  struct tm t {};
  if (localtime_r(&seconds, &t) == nullptr) return {};
  pf::LuaArray args;
  // The order year, month, day, time is what the language text relies on. The first three go in as
  // integers without padding, the time as a padded string.
  args.push_back(pf::LuaValue(static_cast<int64_t>(t.tm_year + 1900)));
  args.push_back(pf::LuaValue(static_cast<int64_t>(t.tm_mon + 1)));
  args.push_back(pf::LuaValue(static_cast<int64_t>(t.tm_mday)));
  args.push_back(pf::LuaValue(ExpandCustom(t, "HH:mm:ss")));
  return host->GetCurLanguageTxt("login_server_select_title_22", args);
}

std::string UIHelper::ThousandsSeparator(int64_t lValue) {
  const bool negative = lValue < 0;
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
  // counterpart does not fit into int64_t.
  uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(lValue) : static_cast<uint64_t>(lValue);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the number of digits still to come is a multiple of three, except
    // at the very front. For 1234567 that is before the 2 (six left) and before the 5 (three
    // left), giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string UIHelper::AbbreviateNumber(int64_t lValue, const std::string& languageCode) {
  const bool chinese = languageCode == "zh_CN";
  // Chinese counts in units of ten thousand, the other languages in thousands, and each has its
  // own cap on whole units. Values from 9990000 in Chinese and from 9999000 elsewhere all show as
  // the cap, 999 or 9999, with the suffix.
  const int64_t unit = chinese ? 10000 : 1000;
  const int64_t cap = chinese ? 999 : 9999;
  const char* suffix = chinese ? "\u4e07" : "K";
  if (lValue >= unit * cap) return pf::Cat(std::to_string(cap), suffix);
  // Negative values are below the unit too, so they are printed in full however large they are.
  if (lValue < unit) return std::to_string(lValue);
  // Whole units, then one decimal cut (not rounded) when the tenths are not zero.
  const int64_t whole = lValue / unit;
  // In thousands, 12345 has the remainder 345, and 3450 / 1000 gives 3, so it shows as "12.3K".
  // For 12050 the tenths come out as 0, and it shows as "12K".
  const int64_t tenths = (lValue % unit) * 10 / unit;
  if (tenths == 0) return pf::Cat(std::to_string(whole), suffix);
  return pf::Cat(std::to_string(whole), ".", std::to_string(tenths), suffix);
}

std::string UIHelper::FormatNumber(int64_t lValue, NumberFormatType eFormatType) {
  return FormatNumber(lValue, static_cast<int>(eFormatType));
}

// Takes the plain number that Lua passes, so it can receive values outside the enum; those give an
// empty text. The enum overload ends up here as well.
std::string UIHelper::FormatNumber(int64_t lValue, int eFormatType) {
  switch (eFormatType) {
    case static_cast<int>(NumberFormatType::NFT_NONE): return std::to_string(lValue);
    case static_cast<int>(NumberFormatType::NFT_TS): return ThousandsSeparator(lValue);
    case static_cast<int>(NumberFormatType::NFT_ABB): {
      std::string code = "en_US";
      // The language is asked of Lua on every call, so a switch of language shows at the next
      // formatting. With no answer, or nil, the code stays en_US and the thousands form is used.
      const std::optional<pf::LuaValue> first = LuaHost::DoStringFirst(
          "return LocalizationManager:GetInstance():GetCurLanguageType()", "UIHelper.FormatNumber");
      if (first && !first->IsNil()) code = first->ToString();
      return AbbreviateNumber(lValue, code);
    }
    default: return {};
  }
}

// Chooses a language key. No troop, or a status other than 0, gives sendtroop47. With status 0, a
// troop whose current cell equals its city's gives sendtroop45, and any other gives sendtroop46.
std::string UIHelper::GetTroopLocation(const Troop* troop) {
  if (troop == nullptr || troop->status != 0) return "sendtroop47";
  auto cell = [](const std::optional<std::vector<int32_t>>& pos) -> std::optional<std::pair<int32_t, int32_t>> {
    // Only the first two numbers make a cell. A missing or shorter position has none, and since
    // both cells are needed for a match, such a troop gets sendtroop46.
    if (!pos || pos->size() < 2) return std::nullopt;
    return std::make_pair((*pos)[0], (*pos)[1]);
  };
  const auto cur = cell(troop->cur_pos);
  const auto city = cell(troop->city_pos);
  return cur && city && *cur == *city ? "sendtroop45" : "sendtroop46";
}

bool UIHelper::BadWordsMach(const std::string& str) {
  BadWordsComponent* filter = GameEntry::BadWords();
  // Without the filter service no text counts as a match, so callers treat every text as
  // acceptable.
  return filter != nullptr && filter->Match(str);
}

std::string UIHelper::GetBuidIcon(int tid) {
  switch (tid) {
    case 3:
    case 4: return "mainface_105";
    case 5: return "mainface_106";
    case 6: return "mainface_109";
    case 7: return "mainface_107";
    case 8: return "mainface_108";
    case 101: return "mainface_101";
    case 102: return "mainface_104";
    case 103: return "mainface_111";
    case 104: return "mainface_110";
    case 105: return "mainface_103";
    default: return "mainface_113";
  }
}

// Everything outside 1 to 4, including 0, gets the orange name here, while GetBgBoradQuality falls
// back to grey. An unknown quality therefore yields differing colours from the two functions.
std::string UIHelper::GetBgQuality(int quality) {
  switch (quality) {
    case 1: return "icon_common_quality_grey_02";
    case 2: return "icon_common_quality_green_02";
    case 3: return "icon_common_quality_biue_02";
    case 4: return "icon_common_quality_purple_02";
    default: return "icon_common_quality_orange_02";
  }
}

std::string UIHelper::GetBgBoradQuality(int quality) {
  switch (quality) {
    case 2: return "icon_common_quality_green_01";
    case 3: return "icon_common_quality_biue_01";
    case 4: return "icon_common_quality_purple_01";
    case 5: return "icon_common_quality_orange_01";
    default: return "icon_common_quality_grey_01";
  }
}

void UIHelper::SetIcon(pf::Image* image, int mainType, int32_t subType) {
  if (image == nullptr) {
    pf::Log::Error("image == null");
    return;
  }
  // The three item-like types share the lookup below. Any other type leaves the image as it is,
  // without a log entry.
  switch (static_cast<VecTypeX>(mainType)) {
    case VecTypeX::POINTS:
    case VecTypeX::ITEM:
    case VecTypeX::SMALL_ITEM: break;
    default: return;
  }
  const GameConfigComponent* config = GameEntry::GameCfg();
  // A missing configuration service and a missing row both end as null and are reported by the
  // same error.
  const ItemConfig* row = config != nullptr ? config->GetConfig<ItemConfig>(subType, "items") : nullptr;
  if (row == nullptr) {
    pf::Log::Error(pf::Cat("Can't find item cfg:", std::to_string(subType)));
    return;
  }
  SetSpritePath(image, row->small_icon);
}

// Splits at the first backslash: "Login\pic_server_00" means sprite pic_server_00 in atlas Login.
// A path without a backslash, or a sprite that is not found, leaves the image showing what it had.
void UIHelper::SetSpritePath(pf::Image* image, const std::string& path) {
  if (image == nullptr || path.empty()) return;
  const size_t split = path.find('\\');
  if (split == std::string::npos) return;
  const std::string atlas = path.substr(0, split);
  std::string sprite = path.substr(split + 1);
  // Only the first two parts count.
  if (const size_t more = sprite.find('\\'); more != std::string::npos) sprite.resize(more);
  UI_Controller* art = UI_Controller::Instance();
  if (art == nullptr) return;
  if (std::shared_ptr<pf::Sprite> found = art->GetSprite(atlas, sprite)) image->SetSprite(std::move(found));
}

void UIHelper::SetSprite(pf::Image* image, const std::string& atlas, const std::string& spriteName, bool setNative) {
  if (image == nullptr || atlas.empty() || spriteName.empty()) return;
  UI_Controller* art = UI_Controller::Instance();
  if (art == nullptr) return;
  std::shared_ptr<pf::Sprite> found = art->GetSprite(atlas, spriteName);
  if (found == nullptr) return;
  image->SetSprite(std::move(found));
  // This has to follow SetSprite, because the native size is taken from the sprite that is set at
  // that moment.
  if (setNative) image->SetNativeSize();
}

void UIHelper::SetRawImage(pf::RawImage* image, const std::string& path, std::function<void(pf::RawImage*)> successCb) {
  if (image == nullptr || path.empty()) return;
  // Without a UI_Controller the call ends here and successCb is dropped without being run.
  if (UI_Controller* art = UI_Controller::Instance()) art->SetImage(image, path, std::move(successCb));
}

void UIHelper::SetRawImageTexture(pf::RawImage* rawImage, const std::string& texturePath,
                                  std::function<void(pf::RawImage*)> cb) {
  if (rawImage == nullptr) return;
  UI_Controller* art = UI_Controller::Instance();
  if (art == nullptr) return;
  // The texture can arrive after the image has been destroyed. The Ref then gives null, where a
  // captured raw pointer would dangle.
  pf::Ref<pf::RawImage> target(rawImage);
  art->LoadTexture2D(
      texturePath,
      [target, cb = std::move(cb)](std::shared_ptr<pf::Texture2D> texture) {
        pf::RawImage* image = target.Get();
        // A lost image or a failed load ends without calling cb, so cb running means that the
        // texture is in place.
        if (image == nullptr || texture == nullptr) return;
        image->SetTexture(std::move(texture));
        if (cb) cb(image);
      },
      nullptr);
}

void UIHelper::SetVideoPlayerClip(pf::VideoPlayer* vp, const std::string& clipPath,
                                  std::function<void(pf::VideoPlayer*)> successCb) {
  if (vp == nullptr) return;
  UI_Controller* art = UI_Controller::Instance();
  if (art == nullptr) return;
  // Same protection as in SetRawImageTexture: the player may be gone by the time the clip is
  // loaded, and successCb runs only once the clip has been set.
  pf::Ref<pf::VideoPlayer> target(vp);
  art->LoadVideoClip(
      clipPath,
      [target, successCb = std::move(successCb)](std::shared_ptr<pf::VideoClip> clip) {
        pf::VideoPlayer* player = target.Get();
        if (player == nullptr || clip == nullptr) return;
        player->SetClip(std::move(clip));
        if (successCb) successCb(player);
      },
      nullptr);
}

// Searches by language code although the table is keyed by id, so it goes through the rows until
// the first match. The result points into the table and does not belong to the caller; null covers
// a missing configuration, a missing table and an unknown code alike.
const GameLanguageConfig* UIHelper::FindGameLanguageConfig(const GameConfigComponent* config,
                                                           const std::string& code) {
  if (config == nullptr) return nullptr;
  const GameConfigComponent::ConfigTable* table = config->GetConfigs<GameLanguageConfig>("role_languages");
  if (table == nullptr) return nullptr;
  for (const auto& [id, row] : *table) {
    // The rows are held under a common base type; the cast holds because the table was requested
    // as GameLanguageConfig just above.
    const auto* language = static_cast<const GameLanguageConfig*>(row.get());
    if (language != nullptr && language->code == code) return language;
  }
  return nullptr;
}

std::string UIHelper::CurrentLanguageKey() {
  LuaHost* host = GameEntry::LuaComp();
  return host != nullptr ? host->GetCurLanguageKey() : std::string("en_US");
}

// The hooks look up the configuration and the language each time they are called, so they can be
// installed before either is ready, and they follow a later change of language.
void UIHelper::InstallGameLanguageHooks() {
  UT_Helper::Hooks hooks;
  hooks.GetGameLanguageConfig = [] { return FindGameLanguageConfig(GameEntry::GameCfg(), CurrentLanguageKey()); };
  hooks.GetGameLanguageConfigID = []() -> std::optional<int32_t> {
    const GameLanguageConfig* row = FindGameLanguageConfig(GameEntry::GameCfg(), CurrentLanguageKey());
    // No value, as opposed to some id, tells the caller that the current language has no row.
    if (row == nullptr) return std::nullopt;
    return row->conf_id;
  };
  UT_Helper::Set(std::move(hooks));
}

void UIHelper::RegisterLua(pf::LuaState& state) {
  using RawImageFn = std::function<void(pf::RawImage*)>;
  using PlayerFn = std::function<void(pf::VideoPlayer*)>;
  // Functions whose signature converts directly are bound by pointer. Lambdas stand where an
  // overload has to be picked, arguments need adapting, or the raw Lua stack is used.
  pf::LuaClass<void>(state, "UIHelper")
      .Function("ShowDialog",
                [](const std::string& contentKey, std::optional<std::string> content, std::function<void(bool)> callback,
                   std::optional<std::string> titleKey, const std::string& confirmKey,
                   std::optional<std::string> cancelKey, ProcessEnableType enableType, bool hideClose, bool daily,
                   const std::string& dailyHintKey) {
                  return UIHelper::ShowDialog(contentKey, content, std::move(callback), titleKey, confirmKey, cancelKey,
                                              enableType, hideClose, daily, dailyHintKey);
                })
      .Function("GetServerStateIcon", &UIHelper::GetServerStateIcon)
      .Function("OpenNotifyUI", &UIHelper::OpenNotifyUI)
      .Function("IsLoading", &UIHelper::IsLoading)
      .Function("ShowOrHideMainFace", &UIHelper::ShowOrHideMainFace)
      .Function("ShowOrHideMainFaceBottom", &UIHelper::ShowOrHideMainFaceBottom)
      .Function("InitmapMark", &UIHelper::InitmapMark)
      .Function("SetActive", &UIHelper::SetActive)
      .Function("SetActiveSize", &UIHelper::SetActiveSize)
      .Function("GetActive", [](pf::Node* go) { return UIHelper::GetActive(go); })
      .Function("ResetTransform", &UIHelper::ResetTransform)
      .Function("ChangeLayer", &UIHelper::ChangeLayer)
      .Function("CanvasGroupFade", &UIHelper::CanvasGroupFade)
      .Function("ForceRebuildLayout", &UIHelper::ForceRebuildLayout)
      // The rectangles are appended to the Lua sequence given as result.
      .Function("GetLayoutControl",
                [](lua_State* L, pf::Node* root, const pf::LuaTable&) {
                  std::deque<pf::RectTransform*> queue;
                  UIHelper::GetLayoutControl(root, queue);
                  // The result table is the second Lua argument, hence index 2. Writing starts
                  // after its present length: with two entries already there, the first rectangle
                  // becomes the third.
                  lua_Integer next = static_cast<lua_Integer>(lua_rawlen(L, 2)) + 1;
                  for (pf::RectTransform* rect : queue) {
                    pf::LuaStack<pf::RectTransform*>::Push(L, rect);
                    lua_rawseti(L, 2, next++);
                  }
                })
      .Function("SetTextStyle", &UIHelper::SetTextStyle)
      .Function("CreateRenderTexture", &UIHelper::CreateRenderTexture)
      .Function("CanvasRaycastAll",
                [](lua_State* L) {
                  const std::vector<pf::RaycastResult> hits = UIHelper::CanvasRaycastAll();
                  lua_createtable(L, static_cast<int>(hits.size()), 0);
                  lua_Integer k = 1;
                  for (const pf::RaycastResult& hit : hits) {
                    PushRaycastResult(L, hit);
                    // The new row is on top of the stack, so the list lies at -2; storing the row
                    // pops it and leaves the list on top for the next round.
                    lua_rawseti(L, -2, k++);
                  }
                  // The list is captured as a LuaValue before it is popped. The pop balances the
                  // lua_createtable above, and the captured value goes back to Lua as the result.
                  pf::LuaValue list = pf::LuaValue::FromStack(L, -1);
                  lua_pop(L, 1);
                  return list;
                })
      .Function("UpdateDragPosition", &UIHelper::UpdateDragPosition)
      .Function("LoadAssetAsync",
                [](const std::string& assetPath, LuaDelegate::LoadAssetSuccessCallback success,
                   LuaDelegate::LoadAssetFailureCallback failure, std::optional<pf::LuaValue> userData) {
                  pf::LoadAssetCallbacks callbacks;
                  callbacks.LoadAssetSuccessCallback = std::move(success);
                  callbacks.LoadAssetFailureCallback = std::move(failure);
                  std::any data;
                  // Lua's nil and a missing argument both become an empty std::any, so callbacks
                  // see "no user data" in a single form.
                  if (userData && !userData->IsNil()) data = *userData;
                  UIHelper::LoadAssetAsync(assetPath, callbacks, std::move(data));
                })
      .Function("GetSafeArexMin", &UIHelper::GetSafeArexMin)
      .Function("Seconds_To_HMS", &UIHelper::Seconds_To_HMS)
      .Function("ParseTimeToString", &UIHelper::ParseTimeToString)
      .Function("ParseTimeToYear", &UIHelper::ParseTimeToYear)
      .Function("FormatNumber", [](int64_t value, int type) { return UIHelper::FormatNumber(value, type); })
      .Function("ThousandsSeparator", &UIHelper::ThousandsSeparator)
      .Function("GetTroopLocation",
                [](lua_State* L, std::optional<pf::LuaValue>) {
                  // TroopArgument may return a pointer to this local, so it has to live until
                  // GetTroopLocation has produced its text. The argument is read from the stack at
                  // index 1, which is why the parameter has no name.
                  Troop copy;
                  return UIHelper::GetTroopLocation(TroopArgument(L, 1, copy));
                })
      .Function("BadWordsMach", &UIHelper::BadWordsMach)
      .Function("GetBuidIcon", &UIHelper::GetBuidIcon)
      .Function("GetBgQuality", &UIHelper::GetBgQuality)
      .Function("GetBgBoradQuality", &UIHelper::GetBgBoradQuality)
      .Function("SetIcon", &UIHelper::SetIcon)
      .Function("SetSpritePath", &UIHelper::SetSpritePath)
      .Function("SetSprite", &UIHelper::SetSprite)
      .Function("SetRawImage", [](pf::RawImage* image, const std::string& path,
                                  RawImageFn cb) { UIHelper::SetRawImage(image, path, std::move(cb)); })
      .Function("SetRawImageTexture", [](pf::RawImage* image, const std::string& path,
                                         RawImageFn cb) { UIHelper::SetRawImageTexture(image, path, std::move(cb)); })
      .Function("SetVideoPlayerClip", [](pf::VideoPlayer* vp, const std::string& path, PlayerFn cb) {
        UIHelper::SetVideoPlayerClip(vp, path, std::move(cb));
      })
      .Function("DoLua", [](const std::string& code) { UIHelper::DoLua(code); });
}

// Only hands the function over; no Lua state is needed at this point, as the host passes one in
// when it runs its exporters.
void UIHelper::InstallLuaExport() { LuaHost::AddExporter(&UIHelper::RegisterLua); }

// A failing chunk is logged and not reported to the caller, and without a Lua host the code is
// dropped silently. Callers such as OpenNotifyUI therefore cannot tell whether their snippet ran.
void UIHelper::DoLua(std::string_view code) {
  LuaHost* host = GameEntry::LuaComp();
  if (host == nullptr) return;
  const pf::LuaResult result = host->DoString(code, "chunkName");
  if (result.failed()) pf::Log::Error(pf::Cat("[UIHelper.DoLua] ", result.error));
}

}  // namespace hm
