/*
 * Loads atlases, textures and video clips by name through the UI service for C++ and Lua callers,
 * and keeps atlases, sprites and textures in maps. A texture request passes a name check, the
 * cache and the running loads before it reaches Load; the arrival is copied by Keep and handed to
 * the waiters. Named atlas loads share a running load in the same way, clips do not. Init starts a
 * new generation: textures requested earlier still reach their callers but stay out of the new
 * cache.
 */
#include "ui/helper/UI_Controller.h"

#include <algorithm>
#include <utility>

#include "foundation/entry/GameEntry.h"
#include "platform/canvas/RawImage.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/VideoClip.h"
#include "platform/framework/LoadAssetCallbacks.h"
#include "platform/framework/UIComponent.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "foundation/utility/UT_Helper.h"

namespace hm {
namespace {

std::string PathOf(std::string_view pattern, const std::string& name) { return UT_Helper::Format(pattern, name); }

// Whether a name may become part of an asset path; logs the refusal.
bool CheckName(std::string_view kind, const std::string& name, bool oneExtension = false) {
  // Slashes, backslashes and ".." are refused so that a name stays a single path segment. With
  // oneExtension, "intro.mp4" holds one dot and passes, while "intro.v2.mp4" holds two and is
  // refused; without it the second name passes as well.
  const bool bad = name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                   name.find("..") != std::string::npos ||
                   (oneExtension && std::count(name.begin(), name.end(), '.') > 1);
  if (bad) pf::Log::Warning(pf::Cat("[UI_Controller] Refused ", kind, " name '", name, "'"));
  return !bad;
}

// The cache's own copy of a loaded asset of type T; null when the asset is none. The loader
// keeps its object, so the cache and the widgets it serves share the copy.
template <typename T>
std::shared_ptr<T> Keep(pf::Object* asset) {
  // dynamic_cast gives null for a null asset as well as for one of another type, so both end as an
  // empty pointer and callers see a successful load with nothing in it.
  const T* typed = dynamic_cast<const T*>(asset);
  return typed ? std::make_shared<T>(*typed) : nullptr;
}

}  // namespace

// Both callbacks are called without a test, so they must not be empty. Without a UI service,
// failed runs before Load returns; callers therefore have to finish their bookkeeping, such as
// registering waiters, before they call.
void UI_Controller::Load(const std::string& assetPath, Loaded loaded, Failed failed) {
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) {
    failed("No UI service to load '" + assetPath + "' with.");
    return;
  }
  pf::LoadAssetCallbacks callbacks;
  callbacks.LoadAssetSuccessCallback = [loaded = std::move(loaded)](const std::string&, pf::Object* asset, float,
                                                                    const std::any&) { loaded(asset); };
  callbacks.LoadAssetFailureCallback = [failed = std::move(failed)](const std::string&, pf::LoadResourceStatus,
                                                                    const std::string& error,
                                                                    const std::any&) { failed(error); };
  ui->LoadAssetAsync(assetPath, callbacks);
}

// Drops the cached textures and sprites and forgets the running texture loads, then requests the
// listed atlases again. Atlases already held stay in m_AtlasMap until new copies replace them, so
// sprites can still be looked up in the meantime.
void UI_Controller::Init() {
  m_Texture2dMap.clear();
  m_SpriteMap.clear();
  m_TextureLoads.clear();
  // A texture load begun in generation 3 keeps that 3; once this step makes the counter 4,
  // OnTextureLoaded finds them unequal and leaves the result uncached.
  ++m_iGeneration;
  LoadAtlas();
}

void UI_Controller::LoadAtlas() {
  pf::Ref<UI_Controller> self(this);
  for (std::string_view name : m_altlasdic) {
    const std::string atlasname(name);
    Load(
        PathOf(altlaspath, atlasname),
        [self, atlasname](pf::Object* asset) {
          // An asset of another type is stored as a null entry, which counts as loaded:
          // GetSpriteSync tells it apart from a missing entry, and GetSprite does not request the
          // atlas again.
          if (UI_Controller* c = self.Get()) c->m_AtlasMap[atlasname] = Keep<pf::SpriteAtlas>(asset);
        },
        [](const std::string& error) { pf::Log::Error(error); });
  }
}

// Loads one atlas and reports it to its waiters without reading or writing m_AtlasMap: the caller
// stores the result, and a call for an atlas already held loads it anew. While a load of the name
// is running, a further call only adds its callback.
void UI_Controller::LoadAtlas(const std::string& atlasname, AtlasCallback onComplete) {
  if (!CheckName("atlas", atlasname)) {
    if (onComplete) onComplete(false, nullptr);
    return;
  }
  if (m_Loadingatlas.count(atlasname) != 0) {
    if (onComplete) m_AtlasWaiters[atlasname].push_back(std::move(onComplete));
    return;
  }
  m_Loadingatlas[atlasname] = true;
  // The mark and the first waiter are in place before Load, because a missing UI service makes
  // OnAtlasLoaded run inside that call and erase both; this reference must not be used afterwards.
  std::vector<AtlasCallback>& waiters = m_AtlasWaiters[atlasname];
  waiters.clear();
  if (onComplete) waiters.push_back(std::move(onComplete));
  pf::Ref<UI_Controller> self(this);
  Load(
      PathOf(altlaspath, atlasname),
      [self, atlasname](pf::Object* asset) {
        if (UI_Controller* c = self.Get()) c->OnAtlasLoaded(atlasname, true, Keep<pf::SpriteAtlas>(asset));
      },
      [self, atlasname](const std::string& error) {
        pf::Log::Debug(error);
        if (UI_Controller* c = self.Get()) c->OnAtlasLoaded(atlasname, false, nullptr);
      });
}

void UI_Controller::OnAtlasLoaded(const std::string& atlasname, bool ok, std::shared_ptr<pf::SpriteAtlas> atlas) {
  // Mark and waiters go first, so that a waiter may start a new load of the name.
  m_Loadingatlas.erase(atlasname);
  std::vector<AtlasCallback> waiters;
  if (auto it = m_AtlasWaiters.find(atlasname); it != m_AtlasWaiters.end()) {
    waiters = std::move(it->second);
    m_AtlasWaiters.erase(it);
  }
  for (const AtlasCallback& waiter : waiters) waiter(ok, atlas);
}

// Answers from the sprite map, then from a held atlas. When the atlas is not held, the call starts
// or joins its load and returns null; a caller that wants the sprite has to ask again after the
// arrival, or use GetSpriteAsync.
std::shared_ptr<pf::Sprite> UI_Controller::GetSprite(const std::string& atlasName, const std::string& spriteName) {
  if (auto sprites = m_SpriteMap.find(atlasName); sprites != m_SpriteMap.end()) {
    if (auto sprite = sprites->second.find(spriteName); sprite != sprites->second.end()) return sprite->second;
  }
  auto atlas = m_AtlasMap.find(atlasName);
  if (atlas == m_AtlasMap.end()) {
    pf::Ref<UI_Controller> self(this);
    LoadAtlas(atlasName, [self, atlasName](bool ok, std::shared_ptr<pf::SpriteAtlas> loaded) {
      UI_Controller* c = self.Get();
      if (c != nullptr && ok) c->m_AtlasMap[atlasName] = std::move(loaded);
    });
    return nullptr;
  }
  std::shared_ptr<pf::Sprite> sprite = atlas->second ? atlas->second->GetSprite(spriteName) : nullptr;
  m_SpriteMap[atlasName][spriteName] = sprite;
  return sprite;
}

// Works from m_AtlasMap and starts no load. It asks the atlas anew rather than reading
// m_SpriteMap, then stores the answer there for GetSprite. A null sprite from a held atlas is
// returned without a log line.
std::shared_ptr<pf::Sprite> UI_Controller::GetSpriteSync(const std::string& atlasName, const std::string& spriteName) {
  std::string problem;
  auto atlas = m_AtlasMap.find(atlasName);
  if (atlas == m_AtlasMap.end()) {
    problem = pf::Cat("The atlas '", atlasName, "' is not loaded.");
  } else {
    std::map<std::string, std::shared_ptr<pf::Sprite>>& sprites = m_SpriteMap[atlasName];
    if (!atlas->second) {
      problem = pf::Cat("The asset of the atlas '", atlasName, "' is no sprite atlas.");
    } else {
      std::shared_ptr<pf::Sprite> sprite = atlas->second->GetSprite(spriteName);
      sprites[spriteName] = sprite;
      return sprite;
    }
  }
  pf::Log::Error(pf::Cat("加载 Sprite 遇到异常： ", atlasName, " ", spriteName, " \n\n", problem));
  return nullptr;
}

void UI_Controller::GetSpriteAsync(const std::string& atlasName, const std::string& spriteName,
                                   SpriteCallback onLoaded) {
  if (atlasName.empty()) {
    pf::Log::Error("atlasName 为空");
    if (onLoaded) onLoaded(nullptr);
    return;
  }
  if (spriteName.empty()) {
    pf::Log::Error("spriteName 为空");
    if (onLoaded) onLoaded(nullptr);
    return;
  }
  if (m_AtlasMap.count(atlasName) != 0) {
    if (onLoaded) onLoaded(GetSpriteSync(atlasName, spriteName));
    return;
  }
  pf::Ref<UI_Controller> self(this);
  LoadAtlas(atlasName, [self, atlasName, spriteName, onLoaded = std::move(onLoaded)](
                           bool ok, std::shared_ptr<pf::SpriteAtlas> atlas) {
    UI_Controller* c = self.Get();
    if (ok && c != nullptr) {
      // Storing comes first because GetSpriteSync reads the atlas from m_AtlasMap; with the order
      // reversed it would log the atlas as not loaded and return null.
      c->m_AtlasMap[atlasName] = std::move(atlas);
      if (onLoaded) onLoaded(c->GetSpriteSync(atlasName, spriteName));
      return;
    }
    pf::Log::Error(pf::Cat("加载 Sprite 失败, ", atlasName, " ", spriteName));
    if (onLoaded) onLoaded(nullptr);
  });
}

// The Ref lets the image be destroyed while its texture loads; the arrival is then dropped. A
// refused name or a failed load leaves the image as it was and does not call kCallback.
void UI_Controller::SetImage(pf::RawImage* kRawImage, const std::string& kTextureName, ImageCallback kCallback) {
  if (kRawImage == nullptr || kTextureName.empty()) return;
  pf::Ref<pf::RawImage> image(kRawImage);
  LoadTexture2D(
      kTextureName,
      [image, kCallback = std::move(kCallback)](std::shared_ptr<pf::Texture2D> texture) {
        pf::RawImage* target = image.Get();
        if (target == nullptr) return;
        target->SetTexture(std::move(texture));
        if (kCallback) kCallback(target);
      },
      nullptr);
}

void UI_Controller::LoadTexture2D(const std::string& textureName, TextureCallback callback, ErrorCallback error) {
  if (!CheckName("texture", textureName)) {
    if (error) error(pf::Cat("Refused texture name '", textureName, "'"));
    return;
  }
  if (auto cached = m_Texture2dMap.find(textureName); cached != m_Texture2dMap.end()) {
    if (callback) callback(cached->second);
    return;
  }
  if (auto running = m_TextureLoads.find(textureName); running != m_TextureLoads.end()) {
    running->second->waiters.emplace_back(std::move(callback), std::move(error));
    return;
  }
  // The record is shared between m_TextureLoads and the two load callbacks, so the waiters outlive
  // both an Init that clears the map and the controller itself.
  auto load = std::make_shared<TextureLoad>();
  load->generation = m_iGeneration;
  load->waiters.emplace_back(std::move(callback), std::move(error));
  m_TextureLoads[textureName] = load;
  pf::Ref<UI_Controller> self(this);
  Load(
      PathOf(kTexturePath, textureName),
      [self, textureName, load](pf::Object* asset) {
        std::shared_ptr<pf::Texture2D> texture = Keep<pf::Texture2D>(asset);
        if (UI_Controller* c = self.Get()) return c->OnTextureLoaded(textureName, load, std::move(texture));
        for (auto& [ok, failed] : load->waiters) {
          if (ok) ok(texture);
        }
      },
      [self, textureName, load](const std::string& message) {
        if (UI_Controller* c = self.Get()) return c->OnTextureFailed(textureName, load, message);
        for (auto& [ok, failed] : load->waiters) {
          if (failed) failed(message);
        }
      });
}

void UI_Controller::OnTextureLoaded(const std::string& textureName, const std::shared_ptr<TextureLoad>& load,
                                    std::shared_ptr<pf::Texture2D> texture) {
  // After an Init the name may belong to a newer load; comparing the records keeps a late arrival
  // from removing that one. Erasing before the waiters run keeps a waiter that asks for the name
  // again from appending to the list being walked.
  if (auto it = m_TextureLoads.find(textureName); it != m_TextureLoads.end() && it->second == load) {
    m_TextureLoads.erase(it);
  }
  if (load->generation == m_iGeneration) m_Texture2dMap[textureName] = texture;
  for (auto& [ok, failed] : load->waiters) {
    if (ok) ok(texture);
  }
}

// Nothing is cached on failure, so the next request for the name starts a new load.
void UI_Controller::OnTextureFailed(const std::string& textureName, const std::shared_ptr<TextureLoad>& load,
                                    const std::string& error) {
  if (auto it = m_TextureLoads.find(textureName); it != m_TextureLoads.end() && it->second == load) {
    m_TextureLoads.erase(it);
  }
  for (auto& [ok, failed] : load->waiters) {
    if (failed) failed(error);
  }
}

// Clips are neither cached nor joined: two calls for one name run two loads, and each callback
// receives its own copy.
void UI_Controller::LoadVideoClip(const std::string& clipName, ClipCallback callback, ErrorCallback error) {
  if (!CheckName("clip", clipName, true)) {
    if (error) error(pf::Cat("Refused clip name '", clipName, "'"));
    return;
  }
  Load(
      PathOf(kVideoPath, clipName),
      [callback = std::move(callback)](pf::Object* asset) {
        if (callback) callback(Keep<pf::VideoClip>(asset));
      },
      [error = std::move(error)](const std::string& message) {
        if (error) error(message);
      });
}

void UI_Controller::RegisterLua(pf::LuaState& state) {
  using AtlasFn = std::function<void(bool, pf::SpriteAtlas*)>;
  using SpriteFn = std::function<void(pf::Sprite*)>;
  using TextureFn = std::function<void(pf::Texture2D*)>;
  using ClipFn = std::function<void(pf::VideoClip*)>;
  using TextFn = std::function<void(std::string)>;
  using ImageFn = std::function<void(pf::RawImage*)>;
  // Lua sees the cache's objects; the cache keeps them alive.
  auto text = [](TextFn fn) -> ErrorCallback {
    // An absent Lua function must become an empty ErrorCallback. Wrapped in a lambda it would pass
    // the "if (error)" tests of the loaders, and calling the empty std::function inside would
    // throw.
    if (!fn) return nullptr;
    return [fn](const std::string& e) { fn(e); };
  };
  pf::LuaClass<UI_Controller, pf::Component>(state, "UI_Controller")
      .StaticProperty("Instance", [] { return UI_Controller::Instance(); })
      .Method("Init", &UI_Controller::Init)
      .Method("LoadAtlas", [](UI_Controller* c) { c->LoadAtlas(); })
      .Method("LoadAtlas",
              [](UI_Controller* c, const std::string& name, AtlasFn fn) {
                AtlasCallback cb;
                if (fn) cb = [fn](bool ok, std::shared_ptr<pf::SpriteAtlas> atlas) { fn(ok, atlas.get()); };
                c->LoadAtlas(name, std::move(cb));
              })
      .Method("GetSprite", [](UI_Controller* c, const std::string& atlas,
                              const std::string& sprite) { return c->GetSprite(atlas, sprite).get(); })
      .Method("GetSpriteSync", [](UI_Controller* c, const std::string& atlas,
                                  const std::string& sprite) { return c->GetSpriteSync(atlas, sprite).get(); })
      .Method("GetSpriteAsync",
              [](UI_Controller* c, const std::string& atlas, const std::string& sprite, SpriteFn fn) {
                SpriteCallback cb;
                if (fn) cb = [fn](std::shared_ptr<pf::Sprite> s) { fn(s.get()); };
                c->GetSpriteAsync(atlas, sprite, std::move(cb));
              })
      .Method("SetImage",
              [](UI_Controller* c, pf::RawImage* image, const std::string& name, ImageFn fn) {
                c->SetImage(image, name, std::move(fn));
              })
      .Method("LoadTexture2D",
              [text](UI_Controller* c, const std::string& name, TextureFn fn, TextFn error) {
                TextureCallback cb;
                if (fn) cb = [fn](std::shared_ptr<pf::Texture2D> t) { fn(t.get()); };
                c->LoadTexture2D(name, std::move(cb), text(std::move(error)));
              })
      .Method("LoadVideoClip", [text](UI_Controller* c, const std::string& name, ClipFn fn, TextFn error) {
        // A clip is not cached: the callback holds the only copy while it runs.
        ClipCallback cb;
        if (fn) cb = [fn](std::shared_ptr<pf::VideoClip> clip) { fn(clip.get()); };
        c->LoadVideoClip(name, std::move(cb), text(std::move(error)));
      });
}

void UI_Controller::InstallLuaExport() { LuaHost::AddExporter(&UI_Controller::RegisterLua); }

}  // namespace hm
