#pragma once
// The cache of UI art: sprite atlases by name (25 of them loaded in advance by Init), the
// sprites taken from them, textures by name, and video clips on request (not cached). Every
// load goes through the UI service's LoadAssetAsync; answers come on later frames. Nothing is
// released: Init empties only the texture and sprite maps, atlases stay and are replaced as
// they load again.
//
// Single atlas loads (LoadAtlas with a callback, and the loads of GetSprite and GetSpriteAsync)
// run at most once per name at a time: a request made while one is in flight waits for it and
// is answered once when it ends, success or failure; a failed load clears its mark, so a later
// request loads again. Two requests for an uncached texture share one load. A texture answer
// from a load started before the last Init reaches its callers but is not stored.
//
// Atlas, texture and clip names become parts of asset paths: a name that is empty or contains
// "/", "\" or ".." is refused with a warning and no load (null, or the error callback); a clip
// name carries at most one extension. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/utility/SingletonComponent.h"
#include "platform/core/Object.h"

namespace pf {
class LuaState;
class RawImage;
class Sprite;
class SpriteAtlas;
class Texture2D;
class VideoClip;
}  // namespace pf

namespace hm {

class UI_Controller : public SingletonComponent<UI_Controller> {
 public:
  using AtlasCallback = std::function<void(bool ok, std::shared_ptr<pf::SpriteAtlas> atlas)>;
  using SpriteCallback = std::function<void(std::shared_ptr<pf::Sprite> sprite)>;
  using TextureCallback = std::function<void(std::shared_ptr<pf::Texture2D> texture)>;
  using ClipCallback = std::function<void(std::shared_ptr<pf::VideoClip> clip)>;
  using ErrorCallback = std::function<void(const std::string& error)>;
  using ImageCallback = std::function<void(pf::RawImage* image)>;

  // "{0}" is the atlas name.
  static constexpr std::string_view altlaspath = "Assets/GameMain/UI/Atlas/{0}.spriteatlas";
  // "{0}" is the texture name.
  static constexpr std::string_view kTexturePath = "Assets/GameMain/UI/Textures/{0}.png";
  // "{0}" is the clip name with its extension.
  static constexpr std::string_view kVideoPath = "Assets/GameMain/UI/Video/{0}";
  // The atlases Init loads in advance, in this order.
  static constexpr std::array<std::string_view, 25> m_altlasdic = {
      "IconAtlas", "Login", "Lstar", "MainAtlas", "BattleAtlas",
      "BattleReport", "mainfaceatlas", "Map", "sendtroopatlas", "HeadIconAtlas",
      "common", "Trial", "Skill", "construct", "KnighthoodAtlas",
      "MailAtlas", "FactionAtlas", "Chat", "ShopAtlas", "Manor",
      "TaskAtlas", "Research", "RoyalRoadAtlas", "Sign7", "Welfare"};

  // Empties the texture and sprite maps, then starts the advance loads.
  void Init();
  // One load per name of m_altlasdic, all at once; each success stores its atlas (null when
  // the asset is none), each failure logs its message as an error. m_Loadingatlas is untouched.
  void LoadAtlas();
  // Single load of one atlas; onComplete (may be empty) hears (true, atlas or null) or
  // (false, null). It does not store the atlas.
  void LoadAtlas(const std::string& atlasname, AtlasCallback onComplete);

  // The cached sprite, never waiting: null while its atlas is not there (its load is started).
  // A sprite is taken from its atlas once; a name the atlas lacks is cached as null.
  std::shared_ptr<pf::Sprite> GetSprite(const std::string& atlasName, const std::string& spriteName);
  // The sprite taken afresh from a stored atlas (and stored); null, with an error line, when
  // the atlas has no entry or is null.
  std::shared_ptr<pf::Sprite> GetSpriteSync(const std::string& atlasName, const std::string& spriteName);
  // The sprite through onLoaded (may be empty), loading the atlas first when needed.
  void GetSpriteAsync(const std::string& atlasName, const std::string& spriteName, SpriteCallback onLoaded);

  // Loads the texture and, when it arrives and the image still exists, sets it and calls
  // kCallback (may be empty) with the image. Nothing for a null image or an empty name.
  void SetImage(pf::RawImage* kRawImage, const std::string& kTextureName, ImageCallback kCallback);
  // The cached texture at once (null when the asset was none), else after its load; a failed
  // load calls error. Either callback may be empty.
  void LoadTexture2D(const std::string& textureName, TextureCallback callback, ErrorCallback error);
  // A new load of the clip each time: the clip (null when the asset is none) or the error.
  void LoadVideoClip(const std::string& clipName, ClipCallback callback, ErrorCallback error);

  // Read-only views of the cache.
  const std::map<std::string, std::shared_ptr<pf::SpriteAtlas>>& AtlasMap() const { return m_AtlasMap; }
  const std::map<std::string, std::map<std::string, std::shared_ptr<pf::Sprite>>>& SpriteMap() const {
    return m_SpriteMap;
  }
  const std::map<std::string, bool>& Loadingatlas() const { return m_Loadingatlas; }
  const std::map<std::string, std::shared_ptr<pf::Texture2D>>& Texture2dMap() const { return m_Texture2dMap; }

  // CS.UI_Controller for Lua (Instance and the operations above; callbacks are Lua functions).
  static void RegisterLua(pf::LuaState& state);
  // Adds RegisterLua to every Lua state the Lua host creates (idempotent).
  static void InstallLuaExport();

 private:
  struct TextureLoad {
    uint64_t generation = 0;
    std::vector<std::pair<TextureCallback, ErrorCallback>> waiters;
  };
  using Loaded = std::function<void(pf::Object* asset)>;
  using Failed = std::function<void(const std::string& error)>;

  // One load through the UI service; without it, failed at once.
  void Load(const std::string& assetPath, Loaded loaded, Failed failed);
  void OnAtlasLoaded(const std::string& atlasname, bool ok, std::shared_ptr<pf::SpriteAtlas> atlas);
  void OnTextureLoaded(const std::string& textureName, const std::shared_ptr<TextureLoad>& load,
                       std::shared_ptr<pf::Texture2D> texture);
  void OnTextureFailed(const std::string& textureName, const std::shared_ptr<TextureLoad>& load,
                       const std::string& error);

  std::map<std::string, std::shared_ptr<pf::SpriteAtlas>> m_AtlasMap;
  std::map<std::string, std::map<std::string, std::shared_ptr<pf::Sprite>>> m_SpriteMap;
  std::map<std::string, bool> m_Loadingatlas;
  std::map<std::string, std::shared_ptr<pf::Texture2D>> m_Texture2dMap;
  // Callers of the single atlas load in flight, by name.
  std::map<std::string, std::vector<AtlasCallback>> m_AtlasWaiters;
  // Texture loads in flight that started since the last Init, by name.
  std::map<std::string, std::shared_ptr<TextureLoad>> m_TextureLoads;
  // Counts Init calls; a texture load stores its answer only within its own.
  uint64_t m_iGeneration = 0;
};

}  // namespace hm
