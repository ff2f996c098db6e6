#pragma once
// UI helpers shared by the native screens and the Lua side (as CS.UIHelper): the confirm
// dialog with its daily hint, the maintenance notice, node and layout helpers, time and number
// texts, and sprite names and art setters over the UI art cache. Main thread only.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/helper/ProcessEnableType.h"

namespace pf {
class LuaState;
class Node;
class PointerEventData;
class RectTransform;
class RichText;
struct RaycastResult;
class Transform;
struct LoadAssetCallbacks;
class Image;
class RawImage;
class RenderTexture;
class VideoPlayer;
}  // namespace pf

namespace hm {

class GameConfigComponent;
struct GameLanguageConfig;
struct Troop;

enum class NumberFormatType { NFT_NONE = 0, NFT_TS = 1, NFT_ABB = 2 };

// Entry types whose icon is an "items" row.
enum class VecTypeX { POINTS = 1, ITEM = 4, SMALL_ITEM = 11 };

class UIHelper {
 public:
  static constexpr const char* kDialogAsset = "Assets/GameMain/UI/Prefabs/Dialog/DialogUI.prefab";
  static constexpr const char* kDialogGroup = "Tips";

  // Opens the confirm dialog with a new DialogData; the serial id of the form, or 0. When the
  // preference under dailyHintKey holds a date and today is not after it, nothing opens and
  // the callback hears true at once.
  static int ShowDialog(const std::string& contentKey, const std::optional<std::string>& content,
                        std::function<void(bool)> callback, const std::optional<std::string>& titleKey,
                        const std::string& confirmKey, const std::optional<std::string>& cancelKey,
                        ProcessEnableType enableType, bool hideClose, bool daily, const std::string& dailyHintKey);

  // The daily hint: today's local date as stored ("yyyy-MM-dd 00:00:00"), and whether the
  // date stored under a key still silences its dialog.
  static std::string DailyHintToday();
  static bool IsDailyHintSilenced(const std::string& dailyHintKey);
  // Local calendar date of a wall-clock instant (UTC milliseconds), as year, month, day.
  struct LocalDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    auto operator<=>(const LocalDate&) const = default;
  };
  static LocalDate ToLocalDate(int64_t utcMilliseconds);
  // The wall clock of the current world (the system clock without one), UTC milliseconds.
  static int64_t NowUtcMilliseconds();

  // "Login\pic_server_00" .. "_03" by a server's tag.
  static std::string GetServerStateIcon(int tag);

  // Pushes the Lua maintenance popup with the end time, fetching the notice first when none
  // is held (the account is asked through UIHelperServices).
  static void OpenNotifyUI(int64_t endTime);

  // True while the loading form exists and is visible (asked through UIHelperServices).
  static bool IsLoading();
  // TroopUIStateChange / HideMainFaceBottom, delivered at once; InitMarkArgs, queued.
  static void ShowOrHideMainFace(bool show);
  static void ShowOrHideMainFaceBottom(bool show);
  static void InitmapMark();

  // Node helpers. A null node does nothing.
  // The node's own flag, changed only when it differs.
  static void SetActive(pf::Node* go, bool active);
  // Shown or hidden by local scale (one or zero); the node stays active.
  static void SetActiveSize(pf::Node* go, bool active);
  static bool GetActive(const pf::Node* go);
  static void ResetTransform(pf::Transform* t);
  // The node and its direct children; deeper descendants keep their layer.
  static void ChangeLayer(pf::Node* kRoot, int iLayer);
  // Alpha set to alpha_from, the group's running tweens killed (not completed), then a fade
  // to alpha_to over duration seconds after delay seconds. Adds a canvas group when missing.
  static void CanvasGroupFade(pf::Node* target, float alpha_from, float alpha_to, float duration, float delay);
  // The rectangles of the layout controllers below root, children active in the hierarchy
  // only, post-order (inner layouts first); root itself never.
  static void GetLayoutControl(pf::Node* root, std::deque<pf::RectTransform*>& result);
  // Rebuilds those rectangles at once, front to back.
  static void ForceRebuildLayout(pf::Node* root);
  // The named style of the default style sheet; nothing without the label, the sheet or the
  // style.
  static void SetTextStyle(pf::RichText* kText, const std::string& kStyleName);
  // Every canvas hit at the pointer (the first touch, else the mouse), nearest first, from the
  // current event system; empty without one.
  static std::vector<pf::RaycastResult> CanvasRaycastAll();
  // Moves kDrag to the point of kRoot's plane under the event's position, seen through its
  // press camera, and gives it kRoot's local rotation; nothing changes when the ray misses.
  static void UpdateDragPosition(pf::RectTransform* kRoot, pf::RectTransform* kDrag,
                                 const pf::PointerEventData& eventData);
  // Logs the path, then loads the asset through the UI service.
  static void LoadAssetAsync(const std::string& assetPath, const pf::LoadAssetCallbacks& callbacks,
                             std::any userData = {});

  // Screen helpers.
  // A new ARGB32 render texture; null for a side outside 1..8192.
  static std::shared_ptr<pf::RenderTexture> CreateRenderTexture(int x, int y, int depth);
  // The safe area's left inset in units of a 1920-pixel-wide screen; 0 without a width.
  static float GetSafeArexMin();
  static float SafeInsetOf(float safeAreaXMin, int screenWidth);

  // Texts.
  // "mm:ss", or "hh:mm:ss" from one hour on (hours not reduced); a negative count reads 0.
  static std::string Seconds_To_HMS(int64_t totalTime);
  // Local time of a Unix time in the invariant culture: "f", "g", "d", "t", or a custom
  // format over yyyy, MM, dd, HH, hh, mm, ss (other characters copied). Another single
  // letter formats as "f".
  static std::string ParseTimeToString(int64_t ulAddSeconds, const std::string& kParseTitle);
  // "login_server_select_title_22" with the local year, month, day and "HH:mm:ss".
  static std::string ParseTimeToYear(int64_t ulAddSeconds);
  // Digits, thousands groups, or the abbreviated form of the current language; "" for
  // another type.
  static std::string FormatNumber(int64_t lValue, int eFormatType);
  static std::string FormatNumber(int64_t lValue, NumberFormatType eFormatType);
  // The abbreviated form in a given language code.
  static std::string AbbreviateNumber(int64_t lValue, const std::string& languageCode);
  // "1,234,567".
  static std::string ThousandsSeparator(int64_t lValue);
  // "sendtroop47" busy or none, "sendtroop45" idle at its city, else "sendtroop46".
  static std::string GetTroopLocation(const Troop* troop);
  // Whether the text holds a filtered word; false without the filter.
  static bool BadWordsMach(const std::string& str);

  // Sprite names.
  static std::string GetBuidIcon(int tid);
  static std::string GetBgQuality(int quality);
  static std::string GetBgBoradQuality(int quality);

  // Art setters over the UI art cache. A null target does nothing; art that has not arrived
  // leaves the target as it is.
  // The "items" row's small_icon for POINTS, ITEM and SMALL_ITEM; other types do nothing.
  static void SetIcon(pf::Image* image, int mainType, int32_t subType);
  // "Atlas\sprite": the cached sprite when there is one.
  static void SetSpritePath(pf::Image* image, const std::string& path);
  static void SetSprite(pf::Image* image, const std::string& atlas, const std::string& spriteName, bool setNative);
  static void SetRawImage(pf::RawImage* image, const std::string& path, std::function<void(pf::RawImage*)> successCb);
  // The texture once it arrives, then cb, both only while the image still exists.
  static void SetRawImageTexture(pf::RawImage* rawImage, const std::string& texturePath,
                                 std::function<void(pf::RawImage*)> cb);
  // The clip once it arrives, then successCb, both only while the player still exists.
  static void SetVideoPlayerClip(pf::VideoPlayer* vp, const std::string& clipPath,
                                 std::function<void(pf::VideoPlayer*)> successCb);

  // The first "role_languages" row whose code is the language code; none without the tables
  // or a match.
  static const GameLanguageConfig* FindGameLanguageConfig(const GameConfigComponent* config,
                                                          const std::string& code);
  // The current language code of the Lua host; "en_US" without one.
  static std::string CurrentLanguageKey();
  // Fills the language row hooks of UT_Helper over the configuration service and Lua host.
  static void InstallGameLanguageHooks();

  // CS.UIHelper for Lua: the operations above under their own names.
  static void RegisterLua(pf::LuaState& state);
  // Adds RegisterLua to every Lua state the Lua host creates (idempotent).
  static void InstallLuaExport();

  // Runs a Lua snippet under "chunkName" when the Lua host is up; a Lua error is logged.
  static void DoLua(std::string_view code);
};

}  // namespace hm
