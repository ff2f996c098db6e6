/*
 * Binds engine types into a Lua state, mostly through small lambdas that turn native signatures
 * into forms a script can call. Register is the single entry point, and the helpers before it
 * serve its lambdas. World and base service are looked up at the moment of each call, so the
 * bindings hold no pointer to either. A scene crosses as a table whose handle is resolved again on
 * the way back, and several native enums cross as plain integers that match the enum tables bound
 * beside them.
 */
#include "ui/lua/LuaEngineExport.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/assets/ContentStore.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/Animator.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/LightProbes.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Texture2D.h"
#include "platform/timeline/TimelineDirector.h"
#include "ui/lua/LuaUIEvent.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/lines/Line3D.h"
#include "platform/lua/LuaClass.h"
#include "platform/network/WebRequest.h"
#include "ui/lua/LuaDelegates.h"
#include "ui/lua/LuaHelper.h"
#include "ui/lua/LuaPointerEvent.h"

namespace hm {

namespace {

// Takes the value on top of the stack into a LuaValue and pops it, so a LuaStack push followed by
// this call leaves the stack as it was.
pf::LuaValue OnStack(lua_State* L) {
  pf::LuaValue v = pf::LuaValue::FromStack(L, -1);
  lua_pop(L, 1);
  return v;
}

// A scene as Lua sees it.
struct SceneValue {
  // Null stands for no scene. It is pushed as nil, and the functions that take a scene test for it
  // first.
  pf::Scene* scene = nullptr;
};

// Looks through the world's numbered scenes and then at the DontDestroyOnLoad scene, which is
// asked for separately. Gives null when there is no current world or when no scene carries the
// handle.
pf::Scene* SceneByHandle(int handle) {
  pf::World* w = pf::World::Current();
  if (w == nullptr) return nullptr;
  for (int i = 0; i < w->sceneCount(); ++i)
    if (pf::Scene* s = w->GetSceneAt(i); s && s->handle() == handle) return s;
  pf::Scene* d = w->DontDestroyOnLoadScene();
  return d && d->handle() == handle ? d : nullptr;
}

// Converts the colour to bytes and writes each as two uppercase hex digits, with no leading hash
// sign. Bytes 255, 128, 0 give "FF8000", and with alpha 255 the text is "FF8000FF".
std::string HtmlOf(pf::Color c, bool alpha) {
  const pf::Color32 b(c);
  // The longest text has eight digits and a closing zero, nine bytes in all, so it fits without
  // being cut.
  char text[10];
  if (alpha)
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", b.r, b.g, b.b, b.a);
  else
    std::snprintf(text, sizeof text, "%02X%02X%02X", b.r, b.g, b.b);
  return text;
}

// Asks the registry on each call instead of keeping the pointer, so the frame rate property
// follows a base service that is registered later than these bindings.
pf::BaseComponent* Base() { return pf::ServiceRegistry::Get<pf::BaseComponent>(); }

// Copies the four corners in their order into a vector, so that they reach Lua through the vector
// conversion.
std::vector<pf::Vec3> Corners(const std::array<pf::Vec3, 4>& a) { return {a.begin(), a.end()}; }

}  // namespace

}  // namespace hm

namespace pf {

// The table is a picture of the scene at the time of the push. Only its handle is read back, so a
// script that changes name or isLoaded in the table changes nothing in the native scene. The
// specialization has to stand before Register, whose lambdas make the compiler instantiate it.
template <>
struct LuaStack<hm::SceneValue> {
  static void Push(lua_State* L, const hm::SceneValue& v) {
    if (v.scene == nullptr) return lua_pushnil(L);
    // Reserves room for the five fields set below. Each lua_setfield pops the value pushed before
    // it, so the table is back on top after every pair.
    lua_createtable(L, 0, 5);
    LuaStack<std::string>::Push(L, v.scene->name());
    lua_setfield(L, -2, "name");
    LuaStack<std::string>::Push(L, v.scene->path());
    lua_setfield(L, -2, "path");
    lua_pushboolean(L, v.scene->isLoaded());
    lua_setfield(L, -2, "isLoaded");
    lua_pushinteger(L, v.scene->handle());
    lua_setfield(L, -2, "handle");
    lua_pushinteger(L, v.scene->rootCount());
    lua_setfield(L, -2, "rootCount");
  }
  // Accepts nil and a missing argument as well as a table, in step with Get, which turns both into
  // a null scene.
  static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
  // The scene of the table's handle, while it is loaded.
  static hm::SceneValue Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) return {};
    // The index is used before anything is pushed, so a negative one still points at the table.
    lua_getfield(L, i, "handle");
    const int handle = LuaStack<int>::Get(L, -1);
    lua_pop(L, 1);
    // A table kept after its scene has left the world finds no handle here and then acts like nil.
    return {hm::SceneByHandle(handle)};
  }
};

}  // namespace pf

namespace hm {

// Classes bound with void have no instances and carry only functions and static properties. A name
// bound more than once, such as SetParent, Play or SendWebRequest, is a set of overloads told
// apart by argument count. Each needs its own lambda, because default arguments are lost when the
// address of a method is taken.
void LuaEngineExport::Register(pf::LuaState& state) {
  // childCount, GetChild and Find go through the transform's node, which holds the hierarchy. A
  // transform without a node reports 0 children and finds nothing.
  pf::LuaClass<pf::Transform, pf::Component>(state, "pf.Transform")
      .Property("localEulerAngles", &pf::Transform::localEulerAngles, &pf::Transform::SetLocalEulerAngles)
      .Property("eulerAngles", &pf::Transform::eulerAngles, &pf::Transform::SetEulerAngles)
      .Property("lossyScale", &pf::Transform::lossyScale)
      .Property("forward", &pf::Transform::forward)
      .Property("right", &pf::Transform::right)
      .Property("up", &pf::Transform::up)
      .Property("childCount", [](pf::Transform* t) { return t->node() ? t->node()->childCount() : 0; })
      .Method("SetParent", [](pf::Transform* t, pf::Transform* p) { t->SetParent(p); })
      .Method("SetParent", [](pf::Transform* t, pf::Transform* p, bool stays) { t->SetParent(p, stays); })
      .Method("GetChild",
              [](pf::Transform* t, int i) -> pf::Transform* {
                // The hierarchy hands out nodes, while scripts expect a transform, so the child is
                // exchanged for its transform. A null node or child is passed on as null.
                pf::Node* c = t->node() ? t->node()->GetChild(i) : nullptr;
                return c ? c->transform() : nullptr;
              })
      .Method("Find",
              [](pf::Transform* t, const std::string& path) -> pf::Transform* {
                pf::Node* c = t->node() ? t->node()->Find(path) : nullptr;
                return c ? c->transform() : nullptr;
              })
      .Method("TransformPoint", &pf::Transform::TransformPoint)
      .Method("InverseTransformPoint", &pf::Transform::InverseTransformPoint)
      .Method("TransformDirection", &pf::Transform::TransformDirection)
      .Method("InverseTransformDirection", &pf::Transform::InverseTransformDirection);

  using RT = pf::RectTransform;
  // Axis and edge arrive as integers and are cast to the native enums, so a script passes the
  // numbers bound below, 0 or 1 for an axis and 0 to 3 for an edge.
  pf::LuaClass<RT, pf::Transform>(state, "pf.RectTransform")
      .Property("anchorMin", &RT::anchorMin, &RT::SetAnchorMin)
      .Property("anchorMax", &RT::anchorMax, &RT::SetAnchorMax)
      .Property("pivot", &RT::pivot, &RT::SetPivot)
      .Property("sizeDelta", &RT::sizeDelta, &RT::SetSizeDelta)
      .Property("anchoredPosition", &RT::anchoredPosition, &RT::SetAnchoredPosition)
      .Property("anchoredPosition3D", &RT::anchoredPosition3D, &RT::SetAnchoredPosition3D)
      .Property("offsetMin", &RT::offsetMin, &RT::SetOffsetMin)
      .Property("offsetMax", &RT::offsetMax, &RT::SetOffsetMax)
      .Property("rect", &RT::rect)
      .Method("SetSizeWithCurrentAnchors",
              [](RT* r, int axis, float size) { r->SetSizeWithCurrentAnchors(static_cast<RT::Axis>(axis), size); })
      .Method("SetInsetAndSizeFromParentEdge",
              [](RT* r, int edge, float inset, float size) {
                r->SetInsetAndSizeFromParentEdge(static_cast<RT::Edge>(edge), inset, size);
              })
      .Method("GetLocalCorners", [](RT* r) { return Corners(r->GetLocalCorners()); })
      .Method("GetWorldCorners", [](RT* r) { return Corners(r->GetWorldCorners()); });
  // The numbers here and in the next enum are written out, while the lambdas above cast them to
  // RT::Axis and RT::Edge. If the native values change, these lines have to change with them.
  pf::LuaEnum(state, "pf.RectTransform.Axis").Value("Horizontal", 0).Value("Vertical", 1);
  pf::LuaEnum(state, "pf.RectTransform.Edge").Value("Left", 0).Value("Right", 1).Value("Top", 2).Value("Bottom", 3);

  // Sorting, plane distance, render mode and camera are data members of the canvas, so lambdas
  // stand in for getters and setters. The camera is held in a wrapper and read through Get.
  // scaleFactor reads currentScaleFactor and is bound without a setter.
  pf::LuaClass<pf::Canvas, pf::Component>(state, "pf.Canvas")
      .Property("sortingOrder", [](pf::Canvas* c) { return c->sortingOrder; },
                [](pf::Canvas* c, int v) { c->sortingOrder = v; })
      .Property("overrideSorting", [](pf::Canvas* c) { return c->overrideSorting; },
                [](pf::Canvas* c, bool v) { c->overrideSorting = v; })
      .Property("planeDistance", [](pf::Canvas* c) { return c->planeDistance; },
                [](pf::Canvas* c, float v) { c->planeDistance = v; })
      .Property("renderMode", [](pf::Canvas* c) { return static_cast<int>(c->renderMode); },
                [](pf::Canvas* c, int v) { c->renderMode = static_cast<pf::RenderMode>(v); })
      .Property("worldCamera", [](pf::Canvas* c) { return c->worldCamera.Get(); },
                [](pf::Canvas* c, pf::Camera* cam) { c->worldCamera = cam; })
      .Property("isRootCanvas", &pf::Canvas::isRootCanvas)
      .Property("rootCanvas", &pf::Canvas::rootCanvas)
      .Property("scaleFactor", &pf::Canvas::currentScaleFactor)
      .Function("ForceUpdateCanvases", [] { pf::Canvas::ForceUpdateCanvases(); });
  // These numbers must equal those of the native pf::RenderMode, since the renderMode property
  // casts both ways. A script that writes 2 selects the mode named WorldSpace here.
  pf::LuaEnum(state, "pf.RenderMode").Value("ScreenSpaceOverlay", 0).Value("ScreenSpaceCamera", 1).Value("WorldSpace", 2);

  // The four properties read and write the group's data members directly, and alpha is stored
  // exactly as the script gives it.
  pf::LuaClass<pf::CanvasGroup, pf::Component>(state, "pf.CanvasGroup")
      .Property("alpha", [](pf::CanvasGroup* g) { return g->alpha; }, [](pf::CanvasGroup* g, float v) { g->alpha = v; })
      .Property("interactable", [](pf::CanvasGroup* g) { return g->interactable; },
                [](pf::CanvasGroup* g, bool v) { g->interactable = v; })
      .Property("blocksRaycasts", [](pf::CanvasGroup* g) { return g->blocksRaycasts; },
                [](pf::CanvasGroup* g, bool v) { g->blocksRaycasts = v; })
      .Property("ignoreParentGroups", [](pf::CanvasGroup* g) { return g->ignoreParentGroups; },
                [](pf::CanvasGroup* g, bool v) { g->ignoreParentGroups = v; });

  // The values come from the native constants, not from written numbers, so they follow the enum
  // when it changes.
  pf::LuaEnum(state, "pf.RuntimePlatform")
      .Value("OSXPlayer", RuntimePlatform::OSXPlayer)
      .Value("WindowsPlayer", RuntimePlatform::WindowsPlayer)
      .Value("IPhonePlayer", RuntimePlatform::IPhonePlayer)
      .Value("Android", RuntimePlatform::Android)
      .Value("LinuxPlayer", RuntimePlatform::LinuxPlayer);

  pf::LuaClass<void>(state, "pf.Application")
      .StaticProperty("platform", [] { return LuaHelper::GetCurrentPlatform(); })
      .StaticProperty("version", [] { return pf::DeviceInfo::AppVersion(); })
      .StaticProperty("isPlaying", [] { return LuaHelper::IsPlaying(); })
      .StaticProperty(
          "targetFrameRate", [] { return Base() ? Base()->FrameRate() : 0; },
          [](int rate) {
            // Without a base service the assignment is dropped, and reading the property gives 0.
            if (pf::BaseComponent* b = Base()) b->SetFrameRate(rate);
          });

  // A script may call these while no world is current. The count is then 0 and the lookups give a
  // SceneValue without a scene, which reaches Lua as nil.
  pf::LuaClass<void>(state, "pf.SceneManager")
      .StaticProperty("sceneCount", [] { return pf::World::Current() ? pf::World::Current()->sceneCount() : 0; })
      .Function("GetActiveScene",
                [] { return SceneValue{pf::World::Current() ? pf::World::Current()->activeScene() : nullptr}; })
      .Function("GetSceneAt",
                [](int i) { return SceneValue{pf::World::Current() ? pf::World::Current()->GetSceneAt(i) : nullptr}; })
      .Function("GetSceneByName",
                [](const std::string& name) {
                  return SceneValue{pf::World::Current() ? pf::World::Current()->GetSceneByName(name) : nullptr};
                })
      .Function("SetActiveScene",
                [](SceneValue s) { return s.scene && pf::World::Current()->SetActiveScene(s.scene); })
      .Function("MoveGameObjectToScene", [](pf::Node* n, SceneValue s) {
        // A non-null scene shows that a world is current, because SceneByHandle found the scene in
        // it while the arguments were converted. That is why Current() is used without a test here
        // and in SetActiveScene. A null node or scene gives false.
        return n && s.scene && pf::World::Current()->MoveToScene(n, s.scene);
      });
  // The functions take the scene table as their argument. IsValid answers from the new handle
  // lookup, not from the table's isLoaded field, and GetRootGameObjects gives an empty list for no
  // scene.
  pf::LuaClass<void>(state, "pf.Scene")
      .Function("IsValid", [](SceneValue s) { return s.scene != nullptr; })
      .Function("GetRootGameObjects",
                [](SceneValue s) { return s.scene ? s.scene->GetRootNodes() : std::vector<pf::Node*>{}; });

  pf::LuaClass<pf::LightProbes>(state, "pf.LightProbes")
      .Property("name", [](pf::LightProbes* p) { return p->name; });
  // The probes are passed as a shared_ptr, so the settings hold a share of their own and Lua may
  // drop its reference after assigning them.
  pf::LuaClass<void>(state, "pf.LightmapSettings")
      .StaticProperty(
          "lightProbes", [] { return pf::LightmapSettings::lightProbes; },
          [](std::shared_ptr<pf::LightProbes> p) { pf::LightmapSettings::lightProbes = std::move(p); });

  // Play is bound for one, two and three arguments, so a layer or time the script leaves out takes
  // the default of the native method.
  pf::LuaClass<pf::Animator, pf::Component>(state, "pf.Animator")
      .Property("speed", [](pf::Animator* a) { return a->speed; }, [](pf::Animator* a, float v) { a->speed = v; })
      .Property("currentState", &pf::Animator::currentState)
      .Method("SetTrigger", &pf::Animator::SetTrigger)
      .Method("ResetTrigger", &pf::Animator::ResetTrigger)
      .Method("SetBool", &pf::Animator::SetBool)
      .Method("GetBool", &pf::Animator::GetBool)
      .Method("SetInteger", &pf::Animator::SetInteger)
      .Method("GetInteger", &pf::Animator::GetInteger)
      .Method("SetFloat", &pf::Animator::SetFloat)
      .Method("GetFloat", &pf::Animator::GetFloat)
      .Method("HasState", &pf::Animator::HasState)
      .Method("Play", [](pf::Animator* a, const std::string& s) { a->Play(s); })
      .Method("Play", [](pf::Animator* a, const std::string& s, int layer) { a->Play(s, layer); })
      .Method("Play", [](pf::Animator* a, const std::string& s, int layer, float t) { a->Play(s, layer, t); });

  pf::LuaClass<void>(state, "pf.Resources")
      .Function("Load",
                [](const std::string& path) -> std::optional<std::string> {
                  // Scripts give the path without the prefix, so "ui/menu" is read under the key
                  // "Resources/ui/menu".
                  const std::string key = "Resources/" + path;
                  // A key that fails the check returns before the store is asked. The second
                  // argument names the calling function for the check.
                  if (!pf::ContentStore::CheckKey(key, "Resources.Load")) return std::nullopt;
                  return pf::ContentStore::Shared().ReadText(key);
                })
      .Function("Exists", [](const std::string& path) {
        const std::string key = "Resources/" + path;
        // The validity test comes first, so the store is asked only about keys of a valid form,
        // and other paths simply do not exist.
        return pf::ContentStore::IsValidKey(key) && pf::ContentStore::Shared().Exists(key);
      });

  // Rects cross by value, so what would be methods are functions that take the rect as first
  // argument and leave the script's own rect unchanged. New takes a corner and a size, MinMaxRect
  // two opposite corners, so New(1, 2, 3, 4) and MinMaxRect(1, 2, 4, 6) describe the same rect.
  pf::LuaClass<void>(state, "pf.Rect")
      .Function("New", [](float x, float y, float w, float h) { return pf::Rect(x, y, w, h); })
      .Function("MinMaxRect", [](float x0, float y0, float x1, float y1) { return pf::Rect::MinMaxRect(x0, y0, x1, y1); })
      .Function("Contains", [](pf::Rect r, pf::Vec2 p) { return r.Contains(p); })
      .Function("Overlaps", [](pf::Rect a, pf::Rect b) { return a.Overlaps(b); })
      .Function("center", [](pf::Rect r) { return r.center(); });

  pf::LuaClass<void>(state, "pf.ColorUtility")
      .Function("TryParseHtmlString",
                [](lua_State* S, const std::string& text) {
                  pf::Color c;
                  const bool ok = pf::Color::TryParseHtml(text.c_str(), c);
                  // Lua receives two results, the success flag and then the colour. The colour is
                  // returned on failure too, as the parser left it, so a script has to test the
                  // flag before using it.
                  pf::LuaReturns r;
                  r.values.push_back(pf::LuaValue(ok));
                  // The colour goes through the stack because its Lua form is defined by its
                  // LuaStack push. OnStack takes it off again, which keeps the stack balanced.
                  pf::LuaStack<pf::Color>::Push(S, c);
                  r.values.push_back(OnStack(S));
                  return r;
                })
      .Function("ToHtmlStringRGB", [](pf::Color c) { return HtmlOf(c, false); })
      .Function("ToHtmlStringRGBA", [](pf::Color c) { return HtmlOf(c, true); });

  // New returns default data by value, so every call gives the script data of its own to fill in.
  pf::LuaClass<void>(state, "pf.PointerEventData")
      .Function("New", [] { return pf::PointerEventData(); });

  pf::LuaClass<pf::Texture, pf::Object>(state, "pf.Texture")
      .Property("width", &pf::Texture::width)
      .Property("height", &pf::Texture::height);

  // Has no members of its own. It gives the type a Lua class that has pf.Texture, with its width
  // and height, as base.
  pf::LuaClass<pf::Texture2D, pf::Texture>(state, "pf.Texture2D");
  pf::LuaClass<pf::Sprite, pf::Object>(state, "pf.Sprite")
      .Property("texture", &pf::Sprite::texture)
      .Property("rect", &pf::Sprite::rect)
      .Property("pivot", &pf::Sprite::pivot)
      .Property("size", &pf::Sprite::size)
      .Property("hasPixels", &pf::Sprite::hasPixels)
      .Function("Create", [](std::shared_ptr<pf::Texture2D> texture, pf::Rect rect, pf::Vec2 pivot) {
        // Only the reference held by this call is moved into Create, so the script's own reference
        // to the texture stays usable.
        return pf::Sprite::Create(std::move(texture), rect, pivot);
      });
  pf::LuaClass<pf::SpriteAtlas, pf::Object>(state, "pf.SpriteAtlas")
      .Property("spriteCount", &pf::SpriteAtlas::spriteCount)
      .Property("texture", &pf::SpriteAtlas::texture)
      .Method("GetSprite", [](pf::SpriteAtlas* a, const std::string& name) { return a->GetSprite(name); })
      .Method("GetSpriteNames", &pf::SpriteAtlas::GetSpriteNames);

  using TD = pf::TimelineDirector;
  // The event class is bound ahead of the director, whose played and stopped properties return
  // such events. Of receives the director and a member pointer, which together name one event of
  // one director.
  LuaUIEvent<TD*>::Register(state, "pf.UIEventDirector");
  pf::LuaClass<TD, pf::Component>(state, "pf.TimelineDirector")
      .Property("playOnAwake", [](TD* d) { return d->playOnAwake; }, [](TD* d, bool v) { d->playOnAwake = v; })
      .Property("time", &TD::time, &TD::SetTime)
      .Property("duration", &TD::duration)
      .Property("isPlaying", &TD::isPlaying)
      .Property("state", [](TD* d) { return static_cast<int>(d->state()); })
      .Property("played", [](TD* d) { return LuaUIEvent<TD*>::Of(d, &TD::played); })
      .Property("stopped", [](TD* d) { return LuaUIEvent<TD*>::Of(d, &TD::stopped); })
      .Method("Play", [](TD* d) { d->Play(); })
      .Method("Pause", &TD::Pause)
      .Method("Resume", &TD::Resume)
      .Method("Stop", &TD::Stop)
      .Method("SetGenericBinding", [](TD* d, const std::string& s, pf::Object* o) { d->SetGenericBinding(s, o); })
      .Method("ClearGenericBinding", [](TD* d, const std::string& s) { d->ClearGenericBinding(s); })
      .Method("GetGenericBinding", [](TD* d, const std::string& s) { return d->GetGenericBinding(s); })
      .Method("RebuildGraph", &TD::RebuildGraph)
      .Method("RebindPlayableGraphOutputs", &TD::RebindPlayableGraphOutputs);

  using WR = pf::WebRequest;
  // A script makes a request with Get or Post, sets headers and timeout if it wants them, and then
  // sends it. It learns of the end by polling isDone or by passing a callback. The timeout is in
  // milliseconds, so 5000 is five seconds. The result is an integer to compare with
  // pf.WebRequest.Result below.
  pf::LuaClass<WR>(state, "pf.WebRequest")
      .Function("Get", [](const std::string& url) { return WR::Get(url); })
      .Function("Post", [](const std::string& url, const std::string& body) { return WR::Post(url, body); })
      .Property("url", &WR::url)
      .Property("method", &WR::method)
      .Property("isDone", &WR::IsDone)
      .Property("responseCode", [](WR* r) { return static_cast<int64_t>(r->responseCode()); })
      .Property("text", &WR::text)
      .Property("error", &WR::error)
      .Property("result", [](WR* r) { return static_cast<int>(r->result()); })
      .Method("SetRequestHeader",
              [](WR* r, const std::string& n, const std::string& v) { return r->SetRequestHeader(n, v); })
      .Method("SetTimeout", [](WR* r, int ms) { r->SetTimeout(std::chrono::milliseconds(ms)); })
      .Method("SendWebRequest", [](WR* r) { return r->SendWebRequest(); })
      .Method("SendWebRequest",
              [](std::shared_ptr<WR> r, std::function<void(std::shared_ptr<WR>)> done) {
                // An empty function, as from nil, is sent as a plain request, so the callback
                // below never calls an empty std::function.
                if (!done) return r->SendWebRequest();
                // The callback gets the request itself, while Lua or the caller still holds it.
                std::weak_ptr<WR> weak = r;
                // The lambda holds the request weakly. A strong reference would let the request
                // own a callback that owns the request, and neither would be freed.
                return r->SendWebRequest([done, weak](WR&) {
                  // If the last owner has let the request go, the lock fails and the script's
                  // function is not called.
                  if (auto self = weak.lock()) done(self);
                });
              })
      .Method("Abort", &WR::Abort);
  using Line = pf::Line3D;
  // Type and joins come as integers and are cast, so scripts pass the values of pf.LineType and
  // pf.Joins below. The colour is stored through Color32, in bytes, so it can come back slightly
  // changed: 0.5 lies between 127/255 and 128/255.
  pf::LuaClass<Line>(state, "pf.Line3D")
      .Function("Create",
                [](const std::string& name, std::vector<pf::Vec3> points, float width, int type, int joins) {
                  return Line::Create(name, std::move(points), width, static_cast<pf::LineType>(type),
                                      static_cast<pf::Joins>(joins));
                })
      .Function("Destroy",
                [](std::shared_ptr<Line> line) {
                  // Destroying nil does nothing.
                  if (line) Line::Destroy(line);
                })
      .Property("name", &Line::name)
      .Property("active", &Line::active)
      .Property("segmentCount", &Line::segmentCount)
      .Property("isAutoDrawing", &Line::isAutoDrawing)
      .Property("vertices", &Line::vertices)
      .Property("drawingObject", &Line::drawingObject)
      .Property("color", [](Line* l) { return pf::Color(l->color()); },
                [](Line* l, pf::Color c) { l->SetColor(pf::Color32(c)); })
      .Method("SetActive", &Line::SetActive)
      .Method("Draw", &Line::Draw)
      .Method("Draw3DAuto", &Line::Draw3DAuto)
      .Method("StopDrawing3DAuto", &Line::StopDrawing3DAuto);
  // Both line enums are filled from the native constants, so the integers a script passes to
  // Create cast back to the same constants.
  pf::LuaEnum(state, "pf.LineType").Value("Continuous", pf::LineType::Continuous).Value("Discrete", pf::LineType::Discrete);
  pf::LuaEnum(state, "pf.Joins").Value("None", pf::Joins::None).Value("Fill", pf::Joins::Fill).Value("Weld", pf::Joins::Weld);

  // The result property casts the same enum to an integer, so the two sides compare equal.
  pf::LuaEnum(state, "pf.WebRequest.Result")
      .Value("InProgress", WR::Result::InProgress)
      .Value("Success", WR::Result::Success)
      .Value("ConnectionError", WR::Result::ConnectionError)
      .Value("ProtocolError", WR::Result::ProtocolError)
      .Value("DataProcessingError", WR::Result::DataProcessingError);
}

}  // namespace hm
