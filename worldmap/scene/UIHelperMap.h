#pragma once
// The UI helpers that need the world map (CS.UIHelper for Lua, beside ui/helper's UIHelper):
// the cell panel and the tutorial fight screens, map queries, coordinate conversions and camera
// moves to cells. They work while the current phase is ProcedureGame with its map built; else,
// and for a cell that does not exist, they answer 0, false, the zero vector or nothing. Cells
// are named by coordinates or by their key "[x,y]". Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace pf {
class Camera;
class Canvas;
class LuaState;
class RectTransform;
class Transform;
}  // namespace pf

namespace hm {

class ResourceLogic;
struct Morale;

class UIHelperMap {
 public:
  using Callback = std::function<void()>;

  static constexpr const char* kTroopSendUIFormAsset = "Assets/GameMain/UI/Prefabs/TroopSendUIForm.prefab";
  static constexpr const char* kTroopSendUIFormGroup = "Default";
  static constexpr const char* kTiledUIFormGroup = "ExclusiveTips";
  static constexpr const char* kBattleResultGroup = "Tips";
  // The saved camera pose of the own city.
  static constexpr const char* kMainCityPose = "maincity";
  static constexpr float kBackCameraAnimDuration = 0.5f;

  // --- screens --------------------------------------------------------------------------------
  // The cell panel on (x, y), or on its building's centre cell: the phase's HitTiled and
  // HitTiledTrue, an open panel refreshed (one still loading shows the cell when it opens),
  // else opened in "ExclusiveTips"; the selection effect on the cell. The camera stays.
  static void OpenTiled(int x, int y);
  // The dispatch screen of tutorial fight 1 (capture an empty cell) or 2 (a move that ends in
  // a tie) on the cell at tiledPos (coordinates truncated), the cell panel closed; false for
  // another fight or no such cell. monsterId is ignored.
  static bool OpenTutorialFightTroopSendUI(int fightIndex, pf::Vec2 tiledPos, int duration, int monsterId);
  // The battle result form of a tutorial fight for the player's first troop on the cell at pos
  // (coordinates truncated); nothing without the cell or without a troop.
  static void OpenTutorialBattleResult(int myHeroId, int enemyHeroId, pf::Vec2 pos, int result);
  // The transform that a ray from the camera through touch 0 hits on layer iLayerMask (one
  // layer number, 0 to 31; another gives null and a warning) within iMaxDistance; null over
  // the UI or without a hit.
  static pf::Transform* CameraRaycast(pf::Camera* kCamera, float iMaxDistance, int iLayerMask);

  // --- map queries ----------------------------------------------------------------------------
  static int GetTiledi32State(const std::string& key);
  static int GetTiledi32Country(const std::string& key);
  static int GetTiledi32Country(int x, int y);
  static int PosToMapTileConfigid(int x, int y);
  static bool CheckPosSafe(int x, int y);
  static pf::Vec3 TiledToWorld(int x, int y);
  static int Pos2Ground(int x, int y);
  static int GetDayNightLookupIndex(int64_t time);
  static void ResetRangeArea();
  static void HighLightRange(int rangid);
  // Morale now, capped at max: resting (speed > 0) it rises by one per speed milliseconds since
  // time (none for a time in the future); marching it changes by speed per cell walked, the
  // walked cells being distance less the cells ahead of curpos on the route's path, held in
  // 0..distance. A route without an integer "distance" or a path of [x, y] cells, and a result
  // that is not finite, give val.
  static float GetCurMorale(const Morale& morale, const nlohmann::ordered_json& route,
                            const std::array<int32_t, 2>& curpos);
  // The shown entities of group "Resource" that are ResourceLogic (no null entries).
  static std::vector<ResourceLogic*> GetGroupAllResourceEntity();
  // An EmptyLogic entity from path on the cell of key, in group Castle; its new id, 0 when the
  // key names no cell.
  static int CreatEmptyLogic(const std::string& key, const std::string& path);
  static void HideEntity(int entityid);
  // An EffectLogic entity under the camera rig (lifetime -1, batched); its id, 0 without a map.
  static int PlayCameraEffect(const std::string& effectPath);

  // --- coordinates ----------------------------------------------------------------------------
  // Ground's one offset/cube conversion (odd rows shifted).
  static std::array<int, 3> Calc2to3(int x, int y);
  static std::array<int, 2> Calc3to2(int q, int r, int s);
  // The canvas-local point (x, y, 0) of a world point seen by the UI camera (bUISpace) or the
  // main camera; zero for a null canvas or camera.
  static pf::Vec3 WorldToLocal(pf::Canvas* kCanvas, pf::Vec3 kWorldPosition, bool bUISpace);
  // WorldToLocal of the cell's world position through the main camera; zero without the cell.
  static pf::Vec3 TiledToLocal(pf::Canvas* kCanvas, int iPosX, int iPosY);
  // The local point (x, y, 0) of a screen point in the canvas rectangle, through the canvas's
  // camera; zero for a null canvas.
  static pf::Vec3 ScreenToLocal(pf::Canvas* kCanvas, pf::Vec3 kScreenPosition);
  // The world point of the rectangle's plane under a screen point, through the canvas's
  // camera or the given one; zero for a null canvas or node.
  static pf::Vec3 ScreenToWorld(pf::Canvas* kCanvas, pf::Vec3 kScreenPosition);
  static pf::Vec3 ScreenToWorld(pf::RectTransform* kNode, pf::Vec3 kScreenPosition, pf::Camera* kCamera);
  // Through the UI camera.
  static pf::Vec2 UIPointsToScreenPoint(pf::Vec3 point);
  static pf::Vec3 ScreenPointToUIPoint(pf::RectTransform* rect, pf::Vec2 screenPoint);
  // [config id, column, row] of the map point under the screen point: column and row by the
  // ceiling rule over the cell pitch (the scene's screen-centre rule), filled in any case; the
  // id 0 without a map or cell. A zero pitch gives [0, 0, 0].
  static std::array<int, 3> ScreenToMapTile(pf::Vec3 screenpoint);

  // --- camera moves ---------------------------------------------------------------------------
  // To the cell (MoveToTarget, fired), the map recentred on it, SelectMapTiled(-1) from the
  // phase; flag -1 keeps the panels open.
  static void MoveTo(int posx, int posy, float duration, int flag, Callback callback);
  // To the cell of key, no recentring.
  static void MoveTo(const std::string& key, float duration);
  // To the cell or its building's centre cell, out of the own-city pose when the camera holds
  // it; the map recentred at once, the cell panel opened and call called on arrival.
  static void MoveToTiled(int x, int y, float duration, int flag, Callback call);
  // The camera's MoveToDefault to the cell of key, recentred; the tip "pos_not_available" when
  // the key names no cell.
  static void MoveToDefault(const std::string& key, float duration, Callback callback);
  static void MoveToDistance(float dis, float basevalue);
  static void MoveToDefaultView(float duration);
  // The named pose at the cell of key, then SelectMapTiled(cell id).
  static void DoCameraAnim(const std::string& key, const std::string& anim, bool remember, bool fire);
  // Back from the named pose at the cell of key (0.5 s, the saved pose used, event fired).
  static void BackCameraAnim(const std::string& key, const std::string& anim);

  // CS.UIHelper: the operations above, added to ui/helper's class of that name.
  static void Register(pf::LuaState& state);
  // Adds Register to every Lua state the Lua host creates (idempotent).
  static void Install();
};

}  // namespace hm
