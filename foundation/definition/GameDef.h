/*
 * Groups in one class, which cannot be instantiated, the values that other code compares, indexes
 * or formats with. The constants are constexpr and so need no start-up order; only the two hosts
 * and the application version change at run time, through setters, and their getters return
 * copies. Element codes tie several parts together: ElementCode turns a word into a code,
 * ElementRelationShip is indexed by that code, and the troop icon lookups use the same numbering.
 * Strings containing {0} or {1} are templates that must be filled before use.
 */
#pragma once
// Shared game constants: message and operation names, relation and element codes, view, grid
// and camera numbers, troop-status tables, stop reasons, colours, animation names, asset keys,
// and the lookups that turn codes into sprite names. Read-only, except the service hosts,
// which are settings applied at start.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Math.h"

namespace hm {

// A colour from 8-bit channel values (n/255) and an alpha fraction.
constexpr pf::Color GameColorRgb(int r, int g, int b, float a = 1.0f) {
  // The float divisor avoids integer division, which would turn every channel below 255 into 0.
  // For example, 129 becomes about 0.506 and 255 becomes 1. Alpha is passed through as a fraction,
  // so it must not be given as 0 to 255. Nothing is clamped.
  return pf::Color(r / 255.0f, g / 255.0f, b / 255.0f, a);
}

class GameDef {
 public:
  // Deleted because every member is static; use is always through the class name.
  GameDef() = delete;

  // --- Service addresses and versions -----------------------------------------------------
  // Base addresses "scheme://host[:port]". https is required except for loopback hosts.
  // A refused value is logged and the previous one kept.
  static constexpr std::string_view kDefaultAccountHost = "https://127.0.0.1:8443";
  // Both defaults are loopback addresses on different ports. They are the starting values of the
  // stored hosts and do not pass through the setter's check, so an edited default has to obey the
  // base address rule by itself.
  static constexpr std::string_view kDefaultConfigHost = "https://127.0.0.1:6984";
  // Returns false when the base is refused, so a caller that ignores the result goes on with the
  // earlier host. Give the base without a trailing slash: a slash after the authority is refused,
  // and the address builders add their own.
  static bool SetAccountHost(std::string_view base);
  static bool SetConfigHost(std::string_view base);
  // Returns a copy, which does not follow later calls to SetAccountHost. Fetch it again, or call
  // an address builder, after a change.
  static std::string AccountHost();
  static std::string ConfigHost();

  // {0} table, {1} view.
  static std::string ConfigURL();
  // {0} login channel.
  static std::string AUTH_HTTP_URL();
  // This address and VersionCheck are complete as returned; unlike ConfigURL and AUTH_HTTP_URL
  // they hold no placeholder to fill.
  static std::string SERVERTAG_HTTP_URL();
  static std::string VersionCheck();
  // The application version reported by the engine at start.
  static std::string APP_VERSION();
  // Takes the string by value and moves it into the settings, so a caller that no longer needs its
  // copy can pass it with std::move.
  static void SetAppVersion(std::string version);
  static constexpr int BUNDLE_VERSION_CODE = 1;
  static constexpr std::string_view Local_Catlog = "local_resource";

  // --- Network message names --------------------------------------------------------------
  static constexpr std::string_view NETWORK_TAG_EVT = "evt";
  static constexpr std::string_view NETWORK_TAG_INFO = "info";
  static constexpr std::string_view NETWORK_TAG_LOGIN = "login";
  // The part before the colon repeats the text of NETWORK_TAG_LOGIN, so a test for "login" must
  // compare the whole name and not just a prefix. "login_done" shares that prefix too.
  static constexpr std::string_view LOGIN_UNREALNAME = "login:unreal_name";
  static constexpr std::string_view NETWORK_TAG_LOGIN_DONE = "login_done";
  // The text is "pong", not the word in the constant's name; search for "pong" when looking for it
  // in message logs.
  static constexpr std::string_view NETWORK_TAG_HEARTBEAT = "pong";
  // NETWORK_OP_STOP has the same text, "stop". This one names a message, the other an operation
  // inside an "op" request, so the text alone does not tell them apart.
  static constexpr std::string_view NETWORK_TAG_STOP = "stop";
  // The envelope for map operations: the message name is "op", and one of the NETWORK_OP_ names
  // says which operation is meant.
  static constexpr std::string_view NETWORK_TAG_OP = "op";
  static constexpr std::string_view NETWORK_TAG_PATH_FIND = "path_find";
  static constexpr std::string_view NETWORK_TAG_DETAIL_PATH_FIND = "detail_path_find";
  static constexpr std::string_view NETWORK_TAG_BATTLE = "battle";
  static constexpr std::string_view NETWORK_TAG_GM = "gm";
  static constexpr std::string_view NETWORK_TAG_PROP_CHANGED = "prop_changed";
  // The constants say UP and DOWN where the message text says on_formation and off_formation; the
  // text is what has to match the other side.
  static constexpr std::string_view NETWORK_TAG_TROOP_HERO_UP = "troop_hero:on_formation";
  static constexpr std::string_view NETWORK_TAG_TROOP_HERO_DOWN = "troop_hero:off_formation";
  static constexpr std::string_view NETWORK_TAG_TROOP_HERO_SWITCH = "troop_hero:switch_hero";
  static constexpr std::string_view NETWORK_TAG_TROOP_HERO_ADD_HP = "troop_hero:add_hero_hp";
  // The text has "tile" without the final d of the constant's name.
  static constexpr std::string_view NETWORK_TAG_TILED_DETAIL = "tile_detail";
  static constexpr std::string_view NETWORK_TAG_MONSTER_DETAIL = "monster";
  // The group messages share the prefix "group:" followed by an action. Joining has its own
  // answers: "group:allow_join" and "group:refuse_join" settle a request, and "group:cancel_join"
  // is a separate name.
  static constexpr std::string_view NETWORK_TAG_GROUP_GET_LIST = "group:get_list";
  static constexpr std::string_view NETWORK_TAG_GROUP_NEW = "group:new";
  static constexpr std::string_view NETWORK_TAG_GROUP_JOIN = "group:join";
  static constexpr std::string_view NETWORK_TAG_GROUP_CANCEL_JOIN = "group:cancel_join";
  static constexpr std::string_view NETWORK_TAG_GROUP_ALLOW_JOIN = "group:allow_join";
  static constexpr std::string_view NETWORK_TAG_GROUP_REFUSE_JOIN = "group:refuse_join";
  static constexpr std::string_view NETWORK_TAG_GROUP_KICK = "group:kick";
  static constexpr std::string_view NETWORK_TAG_GROUP_GET_DETAIL = "group:get_detail";
  static constexpr std::string_view NETWORK_TAG_GROUP_QUIT = "group:quit";
  static constexpr std::string_view NETWORK_TAG_REQUEST_PLAYER = "data:player_info";

  // --- Map operation names (carried by an "op" request) -----------------------------------
  static constexpr std::string_view NETWORK_OP_ATTACK = "attack";
  static constexpr std::string_view NETWORK_OP_DEPLOY = "deploy";
  static constexpr std::string_view NETWORK_OP_FORWARD = "forward";
  static constexpr std::string_view NETWORK_OP_BACK = "back";
  static constexpr std::string_view NETWORK_OP_STOP = "stop";
  static constexpr std::string_view NETWORK_OP_GIVEUP = "giveup";
  static constexpr std::string_view NETWORK_OP_CANCEL_GIVEUP = "cancel_giveup";
  static constexpr std::string_view NETWORK_OP_BUILD = "build";
  static constexpr std::string_view NETWORK_OP_DEFEND = "defend";
  static constexpr std::string_view NETWORK_OP_MOVE_CITY = "move_city";
  static constexpr std::string_view NETWORK_OP_KILL_MONSTER = "kill_monster";
  static constexpr std::string_view NETWORK_OP_SUMMON = "summon";
  // Adds to a pool, by its text "add_hp_pool", and is a map operation. It is distinct from the
  // message "troop_hero:add_hero_hp", which names a hero.
  static constexpr std::string_view NETWORK_OP_ADDHP = "add_hp_pool";
  static constexpr std::string_view NETWORK_OP_LEVELUP = "levelup";

  // --- Scene-object tags -------------------------------------------------------------------
  static constexpr std::string_view OBJECT_TAG_RES = "Res";
  static constexpr std::string_view OBJECT_TAG_GROUND = "Ground";
  static constexpr std::string_view OBJECT_TAG_BUILDING = "Building";
  static constexpr std::string_view OBJECT_TAG_TROOP = "Troop";

  // --- Relation codes ----------------------------------------------------------------------
  static constexpr int Empty = 200;
  // Relation codes run without gaps from Empty, 200, to Enemy, 204. They start at 200, so a table
  // indexed by relation would have to subtract Empty first.
  static constexpr int Own = 201;
  static constexpr int SameGroup = 202;
  static constexpr int FriendlyGroup = 203;
  static constexpr int Enemy = 204;

  // --- View and distance -------------------------------------------------------------------
  static constexpr int ServerView = 5;
  // Twice ServerView, so the two view sizes are not interchangeable.
  static constexpr int ClientView = 10;
  static constexpr int BaseDistance = 50;
  static constexpr int CloudDistance = 100;
  // Kept below CloudDistance: 80 against 100.
  static constexpr int CloudViewDistance = 80;

  // --- Elements ----------------------------------------------------------------------------
  static constexpr int ElementWater = 1;
  // Fire is 2 here, but "fire" is the third entry of ElementString2Int. Use the stored code and
  // never the position in that array.
  static constexpr int ElementFire = 2;
  // Code 3 is called air here and in the configuration words, while the icon lookup names its
  // sprite "icon_wind_". Both words mean the same code.
  static constexpr int ElementAir = 3;
  static constexpr int ElementEarth = 4;
  // Element words of configuration rows, in fill order.
  static constexpr std::array<std::pair<std::string_view, int>, 4> ElementString2Int{{
      {"water", 1}, {"earth", 4}, {"fire", 2}, {"air", 3}}};
  // Code of an element word; no value for any other text.
  static std::optional<int> ElementCode(std::string_view word);
  // Per element code: [element it counters, element that counters it].
  static constexpr std::array<std::array<int, 2>, 5> ElementRelationShip{{
      {0, 0}, {2, 4}, {3, 1}, {4, 2}, {1, 3}}};

  // --- Channel and storage key names ---------------------------------------------------------
  static constexpr std::string_view CONNECT_CHANNEL = "PathFinding";
  static constexpr std::string_view SERVER_KEY = "Server_Save_Key";
  static constexpr std::string_view LOGIN_KEY = "LoginKey";
  static constexpr std::string_view LOGIN_PASSWORD = "LOGIN_PASSWORD";

  // --- Troop status tables (indexed by TroopStatus 0..14) ------------------------------------
  static constexpr std::array<float, 15> Interval{0, 5, 0, 10, 20, 5, 30, 10, 10, 5, 10, 0, 0, 10, 2};
  // Has 13 entries, so valid indexes are 0 to 12, while Interval has 15. A status of 13 or 14 has
  // an interval but no description here. As an example of a shared index, status 3 reads "行军" here
  // and 10 in Interval.
  static constexpr std::array<std::string_view, 13> StatusDes{
      "待命", "调动", "停留", "行军", "攻城", "撤退", "屯田",
      "战斗", "战平", "逃跑", "占领", "驻守", "讨伐"};
  // The codes are sparse: 0 to 7 and 101 to 106 are present, so 8 has no entry. Use find or count
  // before at, which throws on an absent key. Code 1 maps to the template "{0}", and codes 0 and 2
  // map to empty text, so a found entry is not necessarily a printable name.
  static const std::map<int, std::string_view>& BuildingName();

  // --- Stop reasons (reason text of a "stop" push) --------------------------------------------
  static constexpr std::string_view STOP_REASON_REPEATED_LOGIN = "repeated login";
  // Reasons are plain text, so a comparison depends on the exact spelling, including the hyphen
  // here and the space in "repeated login".
  static constexpr std::string_view STOP_REASON_ANTI = "anti-addiction";
  static constexpr std::string_view STOP_REASON_CLOSE = "close server";
  static constexpr std::string_view STOP_REASON_TIMEOUT = "timeout";
  static constexpr std::string_view STOP_SERVER_ERROR = "server error";

  // --- Shadow distances ----------------------------------------------------------------------
  static constexpr float GameShadowDistance = 90;
  static constexpr float RoomShadowDistance = 8;
  static constexpr float HeroGroupDis = 15;
  static constexpr float CampRecover = 35;
  static constexpr float BattleShadowDistance = 30;

  // --- Map grid, camera and timing -------------------------------------------------------------
  static constexpr float CloudCameraTime = 0.5f;
  // Twice CloudCameraTime, so the camera part takes half of the total if both start together.
  static constexpr float CloudTotalTime = 1.0f;
  static constexpr int MapGridSize = 5;
  static constexpr int LineWidth = 18;
  // Six steps of 60 degrees make the full turn of a hexagon.
  static constexpr int MapHexAngle = 60;
  static constexpr float TiledWaitTime = 0.5f;
  static constexpr float TiledOffset = 1.5f;

  // --- Positions ------------------------------------------------------------------------------
  static constexpr pf::Vec3 HidePosition{0, -100, 0};
  // An offset of 3 along the second component, the same axis on which HidePosition goes down to
  // -100.
  static constexpr pf::Vec3 up_pos{0, 3, 0};
  // A much smaller lift than up_pos, 0.1 against 3, on the same axis.
  static constexpr pf::Vec3 road_pos{0, 0.1f, 0};

  // --- Colours (8-bit channels over 255) --------------------------------------------------------
  static constexpr pf::Color GroupColor = GameColorRgb(129, 188, 255);
  // With no alpha argument the colour is fully opaque. MapColor has a SelfColor with other channel
  // values, so qualify the name when both headers are in use.
  static constexpr pf::Color SelfColor = GameColorRgb(113, 239, 125);
  static constexpr pf::Color EnemyColor = GameColorRgb(255, 126, 111);
  // The Region3D colours all use alpha 0.3. Group and enemy have the same red, green and blue as
  // RegionGroupColor and RegionEnemyColor, which use 0.25, so a change of hue has to be made in
  // each set.
  static constexpr pf::Color Region3DGroupColor = GameColorRgb(82, 176, 255, 0.3f);
  static constexpr pf::Color Region3DEmptyColor = GameColorRgb(255, 255, 255, 0.3f);
  static constexpr pf::Color Region3DEnemyColor = GameColorRgb(255, 37, 58, 0.3f);
  static constexpr pf::Color RegionGroupColor = GameColorRgb(82, 176, 255, 0.25f);
  // Alpha 0 makes an empty region's fill fully transparent; the white channels have no visible
  // effect under normal alpha blending. Region3DEmptyColor is the same white at 0.3.
  static constexpr pf::Color RegionEmptyColor = GameColorRgb(255, 255, 255, 0.0f);
  static constexpr pf::Color RegionEnemyColor = GameColorRgb(255, 37, 58, 0.25f);
  // The Out colours repeat the fill channels with a higher alpha, 0.7 against 0.25 for group and
  // enemy.
  static constexpr pf::Color RegionGroupOutColor = GameColorRgb(82, 176, 255, 0.7f);
  // Fainter than the other two Out colours, at 0.2 against 0.7, yet still visible where
  // RegionEmptyColor is not.
  static constexpr pf::Color RegionEmptyOutColor = GameColorRgb(255, 255, 255, 0.2f);
  static constexpr pf::Color RegionEnemyOutColor = GameColorRgb(255, 37, 58, 0.7f);
  static constexpr pf::Color FriendlyColor = GameColorRgb(45, 207, 218);
  static constexpr pf::Color WhiteColor = GameColorRgb(255, 255, 255);
  static constexpr pf::Color MapRedColor = GameColorRgb(255, 0, 0);
  static constexpr pf::Color MapGreenColor = GameColorRgb(0, 255, 0);
  // Not pure cyan: green is 246, so a comparison with (0, 255, 255) fails. MapRedColor and
  // MapGreenColor are pure.
  static constexpr pf::Color MapCyanColor = GameColorRgb(0, 246, 255);
  static constexpr pf::Color MapBlueColor = GameColorRgb(39, 122, 238);
  static constexpr pf::Color TopResColor = GameColorRgb(244, 235, 216);

  // --- Troop animation state names and texts ---------------------------------------------------
  static constexpr std::string_view Battle = "battle";
  // The two battletie names differ only in their final digit, and there is no plain "battletie"
  // state name here.
  static constexpr std::string_view BattleTie1 = "battletie1";
  static constexpr std::string_view BattleTie2 = "battletie2";
  static constexpr std::string_view Siege = "siege";
  static constexpr std::string_view Siege2 = "siege2";
  static constexpr std::string_view Hit = "hit";
  // Listed before "alert", which is a different state name; the two must match in full.
  static constexpr std::string_view MapAlertIdle = "alertidle";
  static constexpr std::string_view MapAlert = "alert";
  static constexpr std::string_view MapRun = "run";
  static constexpr std::string_view MapIdle = "idle";
  static constexpr std::string_view MapWalk = "walk";
  static constexpr std::string_view MapWalkFail = "walkfail";
  static constexpr std::string_view MapOccupying = "occupying";
  static constexpr std::string_view MapOccupied = "occupied";
  // Text in Chinese meaning "not yet open", not an animation state name like its neighbours.
  static constexpr std::string_view FunctionLock = "未开启";

  // A bare scene name, without the folder and extension that the prefab keys below carry.
  static constexpr std::string_view Scene_Trial = "Map_World_Dungeon_S2";

  // --- Asset keys ({0} in a name is formatted by its user) --------------------------------------
  static constexpr std::string_view Fx_WorldMap_JianZhuShengJi =
      "Assets/Art/VFX/Prefab/WorldMap/Fx_WorldMap_JianZhuShengJi.prefab";
  // Prefixes vary between FX_ and Fx_ in these names. Copy the case exactly, since a path that
  // differs in case may not match as a key.
  static constexpr std::string_view FX_WorldMap_DiKuaiKuozhan =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_DiKuaiKuozhan.prefab";
  static constexpr std::string_view FX_WorldMap_SelectedLand_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_SelectedLand_01.prefab";
  static constexpr std::string_view FX_WorldMap_SelectedLand_03 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_SelectedLand_03.prefab";
  static constexpr std::string_view FX_WorldMap_SelectedLand_07 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_SelectedLand_07.prefab";
  static constexpr std::string_view FX_WorldMap_Capture_01_Loop =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Capture_01_Loop.prefab";
  static constexpr std::string_view FX_WorldMap_Capture_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Capture_01.prefab";
  // The four Runes keys cover one element each, with code 3 under the name Wind. A new element
  // would need an entry here, in the Defend keys and in the P_P_ keys.
  static constexpr std::string_view FX_WorldMap_Runes_Wind_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Runes_Wind_01.prefab";
  static constexpr std::string_view FX_WorldMap_Runes_Water_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Runes_Water_01.prefab";
  static constexpr std::string_view FX_WorldMap_Runes_Fire_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Runes_Fire_01.prefab";
  static constexpr std::string_view FX_WorldMap_Runes_Earth_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Runes_Earth_01.prefab";
  static constexpr std::string_view Fx_WorldMap_PaTa_Experience =
      "Assets/Art/VFX/Prefab/WorldMap/Fx_WorldMap_PaTa_Experience.prefab";
  static constexpr std::string_view Fx_WorldMap_PaTa_PickUpBlue =
      "Assets/Art/VFX/Prefab/WorldMap/Fx_WorldMap_PaTa_PickUpBlue.prefab";
  static constexpr std::string_view Fx_WorldMap_PaTa_PickUpGreen =
      "Assets/Art/VFX/Prefab/WorldMap/Fx_WorldMap_PaTa_PickUpGreen.prefab";
  static constexpr std::string_view Fx_WorldMap_PaTa_PickUpPurple =
      "Assets/Art/VFX/Prefab/WorldMap/Fx_WorldMap_PaTa_PickUpPurple.prefab";
  static constexpr std::string_view Fx_WorldMap_PaTa_PickUpYellow =
      "Assets/Art/VFX/Prefab/WorldMap/Fx_WorldMap_PaTa_PickUpYellow.prefab";
  static constexpr std::string_view FX_WorldMap_PaTa_SelectBlue =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_SelectBlue.prefab";
  static constexpr std::string_view FX_WorldMap_PaTa_SelectGray =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_SelectGray.prefab";
  // The spelling "Selcet" is in the path as well as in the constant. Changing it in the string
  // alone would make the key name a different asset.
  static constexpr std::string_view FX_WorldMap_PaTa_SelcetYiZhanLing =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_SelcetYiZhanLing.prefab";
  static constexpr std::string_view FX_WorldMap_PaTa_SelcetZhanDou =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_SelcetZhanDou.prefab";
  static constexpr std::string_view FX_WorldMap_PaTa_WuJianXiaoShi =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_WuJianXiaoShi.prefab";
  static constexpr std::string_view FX_WorldMap_PaTa_MonsterBorn =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_MonsterBorn.prefab";
  static constexpr std::string_view FX_WorldMap_PaTa_LevelUp =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_LevelUp.prefab";
  static constexpr std::string_view FX_WorldMap_PaTa_Portal1 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_Portal1.prefab";
  static constexpr std::string_view FX_WorldMap_PaTa_Portal2 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_Portal2.prefab";
  static constexpr std::string_view FX_WorldMap_Checked_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Checked_01.prefab";
  static constexpr std::string_view FX_WorldMap_gjfanwei_tishi =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_gjfanwei_tishi.prefab";
  // Here too the path repeats the constant's spelling, "somke" included, so the string must change
  // only together with the asset.
  static constexpr std::string_view FX_WorldMap_chaichu_somke_1 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_chaichu_somke_1.prefab";
  static constexpr std::string_view FX_WorldMap_chaichu_somke_7 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_chaichu_somke_7.prefab";
  static constexpr std::string_view FX_WorldMap_DrawSmoke =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_DrawSmoke.prefab";
  // Sound keys keep their .wav extension and lie under the Sound folder, not among the prefabs.
  static constexpr std::string_view ClickMainCitySound =
      "Assets/Art/Sound/UI/Sound_PlayerBuild_PlayerCity01.wav";
  static constexpr std::string_view ClickMonsterSound =
      "Assets/Art/Sound/UI/Sound_Npc_Monster01.wav";
  // The placeholder stands for the whole file name without its extension: "FX_WorldMap_Checked_01"
  // yields the same path as the constant of that name.
  static constexpr std::string_view MapWalkEffect = "Assets/Art/VFX/Prefab/WorldMap/{0}.prefab";
  // Already complete, unlike MapWalkEffect, so it needs no formatting.
  static constexpr std::string_view MapRunEffect =
      "Assets/Art/VFX/Prefab/WorldMap/FX_March_Smoke_01_CD_Run.prefab";
  // The file is FX_WorldMap_lead_001, so this key cannot be derived from the constant's name. The
  // main city key uses lead_002 in the same way.
  static constexpr std::string_view FX_WorldMap_Tutorial_Tiled_Select =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_lead_001.prefab";
  static constexpr std::string_view FX_WorldMap_Tutorial_MainCity_Select =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_lead_002.prefab";
  // The file name ends in "Arrows" and begins with "FX_", unlike the constant.
  static constexpr std::string_view Fx_WorldMap_PaTa_Arrow =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_PaTa_Arrows.prefab";
  // The constants say Defend and end in _01, while the files say Defense and have no number.
  static constexpr std::string_view FX_WorldMap_Defend_Wind_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Defense_Wind.prefab";
  static constexpr std::string_view FX_WorldMap_Defend_Water_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Defense_Water.prefab";
  static constexpr std::string_view FX_WorldMap_Defend_Fire_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Defense_Fire.prefab";
  static constexpr std::string_view FX_WorldMap_Defend_Earth_01 =
      "Assets/Art/VFX/Prefab/WorldMap/FX_WorldMap_Defense_Earth.prefab";
  // The area line keys and AreaMesh need {0} filled in, placed after the last underscore.
  static constexpr std::string_view AreaLineCenter1 =
      "Assets/GameMain/Entities/AreaLine/AreaLineCenter1_{0}.prefab";
  static constexpr std::string_view AreaLineCenter2 =
      "Assets/GameMain/Entities/AreaLine/AreaLineCenter2_{0}.prefab";
  static constexpr std::string_view AreaLineLeft =
      "Assets/GameMain/Entities/AreaLine/AreaLineLeft_{0}.prefab";
  static constexpr std::string_view AreaLineRight =
      "Assets/GameMain/Entities/AreaLine/AreaLineRight_{0}.prefab";
  static constexpr std::string_view AreaMesh =
      "Assets/GameMain/Entities/AreaLine/AreaMesh_{0}.prefab";
  // The one AreaLine key with no placeholder, so it is usable as it stands.
  static constexpr std::string_view AreaMeshSplit =
      "Assets/GameMain/Entities/AreaLine/AreaMeshSplit.prefab";
  static constexpr std::string_view Resource_Node = "Assets/GameMain/Entities/resourcenode.prefab";
  // {0} is the whole model file name, without folder or extension.
  static constexpr std::string_view TiledModelPath =
      "Assets/Art/Environment/Common/main_map/Prefabs/{0}.prefab";
  static constexpr std::string_view MapZHdiban =
      "Assets/Art/Environment/Common/main_map/Prefabs/field2_playertown_YG_lv5_07.prefab";
  // {0} follows "lv" directly, so 3 gives "field2_wall_B_lv3.prefab".
  static constexpr std::string_view field2_wall_B_lv =
      "Assets/Art/Environment/Common/main_map/Prefabs/field2_wall_B_lv{0}.prefab";
  // Points to a map object under Pata_map, not to an effect in the VFX folder as its prefix
  // suggests.
  static constexpr std::string_view Fx_WorldMap_PaTa_Buff =
      "Assets/Art/Environment/Common/Pata_map/Prefabs/object/map_pata_resources_06.prefab";
  // In these four keys the folder has one "P_" and the file two, and both end in "_Lod", which the
  // constant leaves out.
  static constexpr std::string_view P_P_Fire01 =
      "Assets/Art/Character/WorldMap/Pet/P_Fire01_Lod/Prefabs/P_P_Fire01_Lod.prefab";
  static constexpr std::string_view P_P_Water01 =
      "Assets/Art/Character/WorldMap/Pet/P_Water01_Lod/Prefabs/P_P_Water01_Lod.prefab";
  static constexpr std::string_view P_P_Wind01 =
      "Assets/Art/Character/WorldMap/Pet/P_Wind01_Lod/Prefabs/P_P_Wind01_Lod.prefab";
  static constexpr std::string_view P_P_Earth01 =
      "Assets/Art/Character/WorldMap/Pet/P_Earth01_Lod/Prefabs/P_P_Earth01_Lod.prefab";
  // The Occupy names have neither folder nor extension, so code that needs a full path has to add
  // both.
  static constexpr std::string_view FX_WorldMap_Occupy_01 = "FX_WorldMap_Occupy_01";
  static constexpr std::string_view FX_WorldMap_Occupy_01_City = "FX_WorldMap_Occupy_01_City";
  static constexpr std::string_view FX_WorldMap_Occupy_02_City = "FX_WorldMap_Occupy_02_City";
  static constexpr std::string_view FX_WorldMap_Occupy_03_City = "FX_WorldMap_Occupy_03_City";
  static constexpr std::string_view FX_WorldMap_Occupy_04_City = "FX_WorldMap_Occupy_04_City";

  // --- Sprite-name lookups -----------------------------------------------------------------------
  static std::string GetTroopType(int type, int iIndex);
  // Unlike GetTroopType, takes no index: the suffix is 2 when adapt is exactly "S" and 1 for any
  // other text, lower-case "s" and empty included.
  static std::string GetTroopType1(int type, std::string_view adapt);
  // Stages are 20 wide and include their lower bound: 19.999 gives "team14" and 20 gives "team15".
  // From 80 upwards the result is "team12".
  static std::string GetTroopMorale(double morale);
  // Every integer gets a colour: values below 3, negatives included, are "green", and values above
  // 4 are "gold".
  static std::string GetHeroRarity(int rarity);
  // A status outside 0 to 14 gives "mainface_57", which statuses 6 and 12 also return, so the
  // result does not reveal a bad status.
  static std::string GetTroopState(int status);
  // Expects codes from 1000 to 1023. Others give "uiform21", which is also the sprite of 1001 and
  // 1021.
  static std::string GetOperateImage(int operate);
};

}  // namespace hm
